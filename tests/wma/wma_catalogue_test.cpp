// SPDX-License-Identifier: GPL-3.0-or-later
// The WMA codec catalogue: which formats it lists, how it fills WMAFormats and how it
// clamps the stored codec and format, first over a fake layer, then over FFmpeg.
#include <gtest/gtest.h>

#include <set>

#include "fake_wma_layer.h"
#include "writers/wma_catalogue.h"
#include "writers/wma_formats.h"
#include "support/recording_sink.h"

namespace quavrel {
namespace {

using test::FakeCodec;
using test::FakeFormat;
using test::FakeLayer;

using test::RecordingSink;

std::vector<wma::FormatDesc> NumberedFormats(int n, const std::string& prefix) {
    std::vector<wma::FormatDesc> v;
    for (int i = 0; i < n; ++i) v.push_back(FakeFormat(prefix + std::to_string(i), 44100, 2, 16, 1000 * (i + 1)));
    return v;
}

bool IsZero(const TWMAFormat& e) {
    return e.streambitrate == 0 && e.samplerate == 0 && e.channels == 0 && e.formatindex == 0 && e.codecindex == 0 &&
           e.vbr == 0 && e.bits == 0;
}

// --- What passes the filter -------------------------------------------------------

struct FilterCase {
    const char* description;
    int rate, channels, bits;
    bool listed;
    int storedBits;
};

const FilterCase kFilterCases[] = {
    {"6 channels", 48000, 6, 16, false, 0},
    {"32-bit", 48000, 2, 32, false, 0},
    {"above 96 kHz", 192000, 2, 16, false, 0},
    {"128 kbps, 44 kHz, stereo A/V", 44100, 2, 16, false, 0},
    {"24-bit, 96 kHz, stereo", 96000, 2, 24, true, 24},
    {"no sample width given", 22050, 1, 0, true, 16},
    {"lower-case a/v is no marker", 44100, 2, 16, true, 16},
    {"8-bit mono", 8000, 1, 8, true, 8},
};

TEST(WMACatalogueFilter, KeepsOnlyFormatsThePipelineCanFeed) {
    FakeLayer layer;
    FakeCodec codec{"Codec", {}, std::nullopt};
    for (const FilterCase& c : kFilterCases) codec.cbr.push_back(FakeFormat(c.description, c.rate, c.channels, c.bits));
    layer.codecs = {codec};
    WMACatalogue catalogue(layer);
    TConfig cfg;
    catalogue.configwma(cfg);

    std::vector<std::string> expected;
    int row = 0;
    for (int f = 0; f < static_cast<int>(std::size(kFilterCases)); ++f) {
        const FilterCase& c = kFilterCases[f];
        if (!c.listed) continue;
        expected.push_back(c.description);
        SCOPED_TRACE(c.description);
        const TWMAFormat& e = catalogue.WMAFormats()[row++];
        // The index in the layer's enumeration, not the position in the list.
        EXPECT_EQ(e.formatindex, f);
        EXPECT_EQ(e.samplerate, c.rate);
        EXPECT_EQ(e.channels, c.channels);
        EXPECT_EQ(e.bits, c.storedBits);
        EXPECT_EQ(e.streambitrate, 128000);
        EXPECT_EQ(e.codecindex, 0);
        EXPECT_EQ(e.vbr, 0);
    }
    EXPECT_EQ(catalogue.WMAFormatList(), expected);
    EXPECT_TRUE(IsZero(catalogue.WMAFormats()[row]));
}

// --- Clamping of the stored positions ----------------------------------------------

struct ClampCase {
    const char* name;
    int storedCodec, storedFormat;
    int codec, format;
};

// Three codecs with 2, 3 and 4 formats.
const ClampCase kClampCases[] = {
    {"defaults_pick_last_codec_and_format", 20, 100, 2, 3},
    {"in_range_kept", 1, 2, 1, 2},
    {"format_past_short_list", 0, 3, 0, 1},
    {"codec_just_past_end", 3, 0, 2, 0},
    {"negative_take_first", -1, -7, 0, 0},
};

class WMACatalogueClamp : public ::testing::TestWithParam<ClampCase> {};

TEST_P(WMACatalogueClamp, StoredPositionsLandInsideTheLists) {
    const ClampCase& c = GetParam();
    FakeLayer layer;
    layer.codecs = {{"A", NumberedFormats(2, "a"), std::nullopt},
                    {"B", NumberedFormats(3, "b"), std::nullopt},
                    {"C", NumberedFormats(4, "c"), std::nullopt}};
    WMACatalogue catalogue(layer);
    TConfig cfg;
    cfg.wmacodec = c.storedCodec;
    cfg.wmaformat = c.storedFormat;
    catalogue.configwma(cfg);
    EXPECT_EQ((std::vector<std::string>{"A", "B", "C"}), catalogue.WMACodecList());
    EXPECT_EQ(cfg.wmacodec, c.codec);
    EXPECT_EQ(cfg.wmaformat, c.format);
    EXPECT_EQ(catalogue.selectedCodec(), c.codec);
    EXPECT_EQ(catalogue.selectedFormat(), c.format);
    // The table holds the chosen codec's formats.
    const TWMAFormat& e = catalogue.WMAFormats()[c.format];
    EXPECT_EQ(e.codecindex, c.codec);
    EXPECT_EQ(e.formatindex, c.format);
    EXPECT_EQ(catalogue.WMAFormatList()[c.format], std::string(1, static_cast<char>('a' + c.codec)) + std::to_string(c.format));
}

INSTANTIATE_TEST_SUITE_P(Cases, WMACatalogueClamp, ::testing::ValuesIn(kClampCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WMACatalogue, EmptyListsSelectNothing) {
    FakeLayer layer;
    WMACatalogue catalogue(layer);
    TConfig cfg;
    catalogue.configwma(cfg);
    EXPECT_EQ(cfg.wmacodec, -1);
    EXPECT_EQ(cfg.wmaformat, -1);

    layer.codecs = {{"No formats", {}, std::nullopt}};
    cfg = TConfig{};
    catalogue.configwma(cfg);
    EXPECT_EQ(cfg.wmacodec, 0);
    EXPECT_EQ(cfg.wmaformat, -1);
    EXPECT_EQ(catalogue.selectedFormat(), -1);
    EXPECT_TRUE(IsZero(catalogue.WMAFormats()[0]));
}

// --- Bit-rate modes -----------------------------------------------------------------

TEST(WMACatalogue, ConstantRateFormatsFirstThenVariableOnes) {
    FakeLayer layer;
    layer.codecs = {{"Both", NumberedFormats(2, "cbr"), NumberedFormats(3, "vbr")},
                    {"CBR only", NumberedFormats(2, "only"), std::nullopt}};
    WMACatalogue catalogue(layer);
    catalogue.configwma3(0);
    EXPECT_EQ((std::vector<std::string>{"cbr0", "cbr1", "vbr0", "vbr1", "vbr2"}), catalogue.WMAFormatList());
    const int wantVbr[] = {0, 0, 1, 1, 1};
    const int wantIndex[] = {0, 1, 0, 1, 2};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(catalogue.WMAFormats()[i].vbr, wantVbr[i]) << i;
        EXPECT_EQ(catalogue.WMAFormats()[i].formatindex, wantIndex[i]) << i;
    }
    EXPECT_EQ(catalogue.selectedFormat(), 0);

    // A codec that refuses the VBR switch lists its constant-rate formats only, and the
    // entries the longer list left behind are cleared.
    catalogue.configwma3(1);
    EXPECT_EQ((std::vector<std::string>{"only0", "only1"}), catalogue.WMAFormatList());
    EXPECT_EQ(catalogue.WMAFormats()[1].codecindex, 1);
    for (int i = 2; i < 5; ++i) EXPECT_TRUE(IsZero(catalogue.WMAFormats()[i])) << i;
}

TEST(WMACatalogue, ListStopsWhenTheTableIsFull) {
    FakeLayer layer;
    layer.codecs = {{"Huge", NumberedFormats(WMAFormatCount + 40, "f"), std::nullopt}};
    WMACatalogue catalogue(layer);
    TConfig cfg;
    catalogue.configwma(cfg);
    ASSERT_EQ(catalogue.WMAFormatList().size(), static_cast<std::size_t>(WMAFormatCount));
    EXPECT_EQ(catalogue.WMAFormats()[WMAFormatCount - 1].formatindex, WMAFormatCount - 1);
    EXPECT_EQ(cfg.wmaformat, 100);
}

// --- Start-up messages ----------------------------------------------------------------

TEST(WMACatalogueStartUp, MissingLayerAndFailedEnumerationAreShown) {
    FakeLayer layer;
    layer.codecs = {{"A", NumberedFormats(2, "a"), std::nullopt}};
    RecordingSink sink;
    TConfig cfg;

    layer.available = false;
    EXPECT_FALSE(WMACatalogue(layer).StartUp(cfg, &sink));
    layer.available = true;
    layer.fail.codecInfo = true;
    EXPECT_FALSE(WMACatalogue(layer).StartUp(cfg, &sink));
    layer.fail.codecInfo = false;
    WMACatalogue catalogue(layer);
    EXPECT_TRUE(catalogue.StartUp(cfg, &sink));
    EXPECT_EQ(catalogue.WMAFormatList().size(), 2u);

    EXPECT_EQ(sink.lines(), (std::vector<std::string>{"Information|Windows Media Format Runtime not installed!",
                                                    "Error|WMA Codecs Enumeration Error"}));
}

// --- The real encoders ------------------------------------------------------------------

TEST(WMACatalogueFFmpeg, ListsFormatsForBothCodecs) {
    ASSERT_TRUE(WMACatalogue::Bind());
    WMACatalogue catalogue;
    TConfig cfg;
    ASSERT_TRUE(catalogue.StartUp(cfg, nullptr));
    EXPECT_EQ(catalogue.WMACodecList(), (std::vector<std::string>{"Windows Media Audio 1", "Windows Media Audio 2"}));
    EXPECT_EQ(cfg.wmacodec, 1);

    for (int codec : {0, 1}) {
        SCOPED_TRACE(codec);
        catalogue.configwma3(codec);
        const auto& list = catalogue.WMAFormatList();
        ASSERT_GT(list.size(), 20u);
        EXPECT_EQ(std::set<std::string>(list.begin(), list.end()).size(), list.size()) << "descriptions repeat";
        int lastBitrate = 0;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const TWMAFormat& e = catalogue.WMAFormats()[i];
            SCOPED_TRACE(list[i]);
            EXPECT_EQ(e.codecindex, codec);
            EXPECT_EQ(e.vbr, 0);
            EXPECT_EQ(e.bits, 16);
            EXPECT_TRUE(e.channels == 1 || e.channels == 2);
            EXPECT_GE(e.samplerate, 8000);
            EXPECT_LE(e.samplerate, 48000);  // what these encoders accept
            EXPECT_GE(e.streambitrate, 24000);
            EXPECT_GE(e.streambitrate, lastBitrate);  // lowest bit rate first
            lastBitrate = e.streambitrate;
            const std::string want = std::to_string(e.streambitrate / 1000) + " kbps, " +
                                     std::to_string(e.samplerate / 1000) + " kHz, " +
                                     (e.channels == 1 ? "mono" : "stereo") + " CBR";
            EXPECT_EQ(list[i], want);
        }
        EXPECT_NE(std::find(list.begin(), list.end(), "128 kbps, 44 kHz, stereo CBR"), list.end());
        EXPECT_NE(std::find(list.begin(), list.end(), "32 kbps, 8 kHz, mono CBR"), list.end());
        EXPECT_EQ(list.back(), "320 kbps, 48 kHz, stereo CBR");
        EXPECT_TRUE(IsZero(catalogue.WMAFormats()[list.size()]));
    }
}

}  // namespace
}  // namespace quavrel
