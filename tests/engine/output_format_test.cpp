// SPDX-License-Identifier: GPL-3.0-or-later
// How the configuration decides the opening rate and the PCM each writer receives.
#include <gtest/gtest.h>

#include "engine/output_format.h"
#include "writers/wma_formats.h"

namespace quavrel {
namespace {

struct FormatCase {
    const char* name;
    void (*configure)(TConfig&);
    int openingRate;
    int tag, rate, channels, bits, code;
};

// The source is what the MIDI reader delivers: tag 1, 44100 Hz, stereo, 16 bits.
const FormatCase kCases[] = {
    {"mp3_defaults", [](TConfig& c) { c.codec = fmtMP3; }, 44100, 1, 44100, 2, 16, 2},
    {"mp3_mono_22050", [](TConfig& c) { c.codec = fmtMP3; c.mp3mode = 4; c.mp3srate = 4; }, 22050, 1, 22050, 1, 16, 2},
    {"mp3_joint_is_two_channels", [](TConfig& c) { c.codec = fmtMP3; c.mp3mode = 2; }, 44100, 1, 44100, 2, 16, 2},
    {"ogg_is_float", [](TConfig& c) { c.codec = fmtOGG; }, 44100, 3, 44100, 2, 32, 16},
    {"ogg_mono_8000", [](TConfig& c) { c.codec = fmtOGG; c.oggmode = 2; c.oggsrate = 7; }, 8000, 3, 8000, 1, 32, 16},
    {"wav_same_as_source", [](TConfig& c) { c.codec = fmtWAV; c.wavbps = 0; }, 44100, 1, 44100, 2, 16, 2},
    {"wav_8bit", [](TConfig& c) { c.codec = fmtWAV; c.wavbps = 1; }, 44100, 1, 44100, 2, 8, 1},
    {"wav_24bit_96k", [](TConfig& c) { c.codec = fmtWAV; c.wavbps = 3; c.wavsrate = 1; }, 96000, 1, 96000, 2, 24, 4},
    {"wav_32bit_int", [](TConfig& c) { c.codec = fmtWAV; c.wavbps = 4; }, 44100, 1, 44100, 2, 32, 8},
    {"wav_float", [](TConfig& c) { c.codec = fmtWAV; c.wavbps = 5; }, 44100, 3, 44100, 2, 32, 16},
    {"wav_mono", [](TConfig& c) { c.codec = fmtWAV; c.wavmode = 2; }, 44100, 1, 44100, 1, 16, 2},
    {"amr_wb", [](TConfig& c) { c.codec = fmtAMR; c.amrsamplerate = 0; }, 16000, 1, 16000, 1, 16, 2},
    {"amr_nb", [](TConfig& c) { c.codec = fmtAMR; c.amrsamplerate = 1; }, 8000, 1, 8000, 1, 16, 2},
    {"flac_keeps_16_bits", [](TConfig& c) { c.codec = fmtFLAC; c.flacbps = 2; c.flacsamplerate = 2; }, 48000, 1, 48000, 2, 16, 2},
    {"ape_mono", [](TConfig& c) { c.codec = fmtAPE; c.apemode = 2; c.apebps = 1; }, 44100, 1, 44100, 1, 16, 2},
    {"opus_is_float_at_48000", [](TConfig& c) { c.codec = fmtOpus; }, 48000, 3, 48000, 2, 32, 16},
    {"opus_mono", [](TConfig& c) { c.codec = fmtOpus; c.opusmode = 2; }, 48000, 3, 48000, 1, 32, 16},
    {"m4a_is_float", [](TConfig& c) { c.codec = fmtM4A; }, 44100, 3, 44100, 2, 32, 16},
    {"m4a_mono_96000", [](TConfig& c) { c.codec = fmtM4A; c.m4amode = 2; c.m4asrate = 1; }, 96000, 3, 96000, 1, 32, 16},
    // A hand-edited store with an index past its list is clamped to the last entry.
    {"wav_rate_index_past_list", [](TConfig& c) { c.codec = fmtWAV; c.wavsrate = 99; }, 8000, 1, 8000, 2, 16, 2},
};

class OutputFormatTable : public ::testing::TestWithParam<FormatCase> {};

TEST_P(OutputFormatTable, ResolvesRateAndLayout) {
    const FormatCase& c = GetParam();
    TConfig cfg;
    c.configure(cfg);
    EXPECT_EQ(OpeningRate(cfg), c.openingRate);
    const WAVEFORMATEX f = ResolveOutputFormat(cfg, 1, c.openingRate, 2, 16);
    EXPECT_EQ(f.wFormatTag, c.tag);
    EXPECT_EQ(static_cast<int>(f.nSamplesPerSec), c.rate);
    EXPECT_EQ(f.nChannels, c.channels);
    EXPECT_EQ(f.wBitsPerSample, c.bits);
    EXPECT_EQ(f.nBlockAlign, c.channels * c.bits / 8);
    EXPECT_EQ(f.nAvgBytesPerSec, static_cast<unsigned>(c.rate * c.channels * c.bits / 8));
    EXPECT_EQ(f.cbSize, 0);
    EXPECT_EQ(FormatCodeOf(f), c.code);
    EXPECT_TRUE(IsValidOutputFormat(f));
}

INSTANTIATE_TEST_SUITE_P(Codecs, OutputFormatTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

class WmaOutputFormat : public ::testing::Test {
protected:
    WMAFormatTable formats{};  // as a catalogue lists them: all zero past the listed ones
};

TEST_F(WmaOutputFormat, TakesRateChannelsAndBitsFromTheChosenEntry) {
    formats[3] = TWMAFormat{128000, 32000, 1, 7, 1, 0, 16};
    TConfig cfg;
    cfg.codec = fmtWMA;
    cfg.wmaformat = 3;
    EXPECT_EQ(OpeningRate(cfg, formats), 32000);
    const WAVEFORMATEX f = ResolveOutputFormat(cfg, 1, 32000, 2, 16, formats);
    EXPECT_EQ(f.nSamplesPerSec, 32000u);
    EXPECT_EQ(f.nChannels, 1);
    EXPECT_EQ(f.wBitsPerSample, 16);
    EXPECT_TRUE(IsValidOutputFormat(f));
}

TEST_F(WmaOutputFormat, EmptyOrMissingEntriesAreNotValid) {
    TConfig cfg;
    cfg.codec = fmtWMA;
    for (int index : {0, -1, 100000}) {
        cfg.wmaformat = index;
        EXPECT_FALSE(IsValidOutputFormat(ResolveOutputFormat(cfg, 1, 44100, 2, 16, formats))) << index;
    }
    formats[0] = TWMAFormat{64000, 7999, 2, 0, 0, 0, 16};  // rate below 8000
    cfg.wmaformat = 0;
    EXPECT_FALSE(IsValidOutputFormat(ResolveOutputFormat(cfg, 1, 44100, 2, 16, formats)));
    // Without the catalogue's list no entry is known.
    formats[0] = TWMAFormat{64000, 44100, 2, 0, 0, 0, 16};
    EXPECT_TRUE(IsValidOutputFormat(ResolveOutputFormat(cfg, 1, 44100, 2, 16, formats)));
    EXPECT_FALSE(IsValidOutputFormat(ResolveOutputFormat(cfg, 1, 44100, 2, 16)));
}

TEST(OutputFormat, UnknownCodecGivesAnInvalidFormat) {
    TConfig cfg;
    cfg.codec = 42;
    EXPECT_EQ(OpeningRate(cfg), 44100);
    const WAVEFORMATEX f = ResolveOutputFormat(cfg, 1, 44100, 2, 16);
    EXPECT_EQ(f.wFormatTag, 0);
    EXPECT_FALSE(IsValidOutputFormat(f));
}

TEST(OutputFormat, FormatCodes) {
    EXPECT_EQ(FormatCodeOf(FillWaveFormat(3, 44100, 2, 32)), 16);
    EXPECT_EQ(FormatCodeOf(FillWaveFormat(1, 44100, 2, 32)), 8);
    EXPECT_EQ(FormatCodeOf(FillWaveFormat(1, 44100, 2, 12)), -1);
}

}  // namespace
}  // namespace quavrel
