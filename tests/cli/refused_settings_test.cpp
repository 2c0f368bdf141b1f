// SPDX-License-Identifier: GPL-3.0-or-later
// Settings the converter honours or refuses, never changes silently: WMA numbers outside the
// catalogue's lists and M4A bit rates a sample rate cannot reach are refused with what fits;
// stored values that do not parse take their default with one warning; the pairs taken give
// files of the bit rate asked, as ffprobe reads them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/exit_codes.h"
#include "convert_fixture.h"
#include "support/scoped_env.h"
#include "writers/wma_catalogue.h"

namespace quavrel::cli {
namespace {

// The converter with a private settings folder, on one song of the fixture's SoundFont.
class RefusedSettings : public ::testing::Test {
protected:
    void SetUp() override {
        test::WriteFileBytes(dir.file("font.sf2"), test::MakeSoundFont());
        test::WriteFileBytes(dir.file("song.mid"), Song(2, 0));
        fs::create_directories(dir.file("out"));
        fs::create_directories(dir.file("config/Tarnwick"));
    }
    void store(const std::string& lines) {
        test::WriteFileBytes(dir.file("config/Tarnwick/Quavrel.conf"), "[Settings]\n" + lines);
    }
    int convert(std::vector<std::string> args, std::string& output) {
        const test::ScopedEnv config("XDG_CONFIG_HOME", dir.file("config"));
        args.insert(args.begin(), {QUAVREL_CONVERT_BIN, "--soundfont", dir.file("font.sf2"), "-o", dir.file("out")});
        args.push_back(dir.file("song.mid"));
        return test::RunProgram(args, &output, true);
    }
    test::TempDir dir;
};

struct RefusedCase {
    const char* name;
    std::vector<std::string> options;
    const char* line;  // the one line on stderr
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedOptions : public RefusedSettings, public ::testing::WithParamInterface<RefusedCase> {};

// Nothing is written; one line names the setting and the range that fits.
TEST_P(RefusedOptions, ExitWithTheRangeThatFits) {
    const RefusedCase& c = GetParam();
    if (std::string(c.name).starts_with("wma") && !WMACatalogue::Bind()) GTEST_SKIP() << "no WMA encoders";
    std::string output;
    EXPECT_EQ(convert(c.options, output), ExitUsage) << output;
    EXPECT_EQ(output, "quavrel-convert: " + std::string(c.line) + "\n");
    EXPECT_TRUE(FilesIn(dir.file("out")).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedOptions,
    ::testing::Values(
        RefusedCase{"wma_format_past_the_list", {"-f", "wma", "--wma-codec", "0", "--wma-format", "500"},
                    "WMA format 500 of codec 0 (Windows Media Audio 1) cannot be used: its formats are numbered 0 to "
                    "105."},
        RefusedCase{"wma_codec_past_the_list", {"-f", "wma", "--wma-codec", "7", "--wma-format", "3"},
                    "WMA codec 7 cannot be used: the WMA codecs are numbered 0 to 1."},
        RefusedCase{"wma_format_one_past_the_last", {"-f", "wma", "--wma-codec", "1", "--wma-format", "106"},
                    "WMA format 106 of codec 1 (Windows Media Audio 2) cannot be used: its formats are numbered 0 to "
                    "105."},
        RefusedCase{"wma_negative_format", {"-f", "wma", "--wma-format", "-1"},
                    "WMA format -1 of codec 1 (Windows Media Audio 2) cannot be used: its formats are numbered 0 to "
                    "105."},
        RefusedCase{"wma_also_written", {"-f", "flac,wma", "--wma-codec", "2"},
                    "WMA codec 2 cannot be used: the WMA codecs are numbered 0 to 1."},
        // Judged also when no WMA is written: --save would store it.
        RefusedCase{"wma_not_written", {"-f", "flac", "--wma-codec", "9", "--save"},
                    "WMA codec 9 cannot be used: the WMA codecs are numbered 0 to 1."},
        RefusedCase{"m4a_8000_at_320", {"-f", "m4a", "--m4a-rate", "8000", "--m4a-bitrate", "320"},
                    "M4A at 8000 Hz stereo takes only 64 kbit/s: 320 kbit/s cannot be written at that samplerate. "
                    "Please choose another bitrate or samplerate."},
        RefusedCase{"m4a_22050_at_320", {"-f", "m4a", "--m4a-rate", "22050", "--m4a-bitrate", "320"},
                    "M4A at 22050 Hz stereo takes 64 to 152 kbit/s: 320 kbit/s cannot be written at that samplerate. "
                    "Please choose another bitrate or samplerate."},
        RefusedCase{"m4a_same_rate_at_320", {"-f", "m4a", "--m4a-bitrate", "320"},
                    "M4A at 44100 Hz stereo takes 64 to 280 kbit/s: 320 kbit/s cannot be written at that samplerate. "
                    "Please choose another bitrate or samplerate."},
        RefusedCase{"m4a_16000_mono_none_fits",
                    {"-f", "m4a", "--m4a-rate", "16000", "--m4a-mode", "mono", "--m4a-bitrate", "64"},
                    "M4A at 16000 Hz mono holds at most 56 kbit/s, less than the lowest bitrate (64 kbit/s): 64 kbit/s "
                    "cannot be written at that samplerate. Please choose a higher samplerate or Stereo."}),
    [](const auto& info) { return std::string(info.param.name); });

struct StoredCase {
    const char* name;
    const char* lines;
    const char* warning;
    const char* output;  // the file written, below the output folder
};

void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.name; }

class StoredValues : public RefusedSettings, public ::testing::WithParamInterface<StoredCase> {};

// A hand-edited value that does not parse (or names no WMA entry) is said once and the run
// goes on with the default.
TEST_P(StoredValues, TakeTheirDefaultWithOneWarning) {
    const StoredCase& c = GetParam();
    if (std::string(c.name).starts_with("wma") && !WMACatalogue::Bind()) GTEST_SKIP() << "no WMA encoders";
    store(c.lines);
    std::string output;
    EXPECT_EQ(convert({}, output), ExitOk) << output;
    EXPECT_NE(output.find("quavrel-convert: warning: " + std::string(c.warning) + "\n"), std::string::npos) << output;
    EXPECT_EQ(output.find("warning:"), output.rfind("warning:")) << "one warning only:\n" << output;
    EXPECT_EQ(FilesIn(dir.file("out")), std::vector<std::string>{c.output});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoredValues,
    ::testing::Values(
        StoredCase{"maxtail_past_32_bits", "codec=3\nmaxtail=1e308\n",
                   "The stored setting maxtail=1e308 is not a whole number: the default 10 is used", "song.wav"},
        StoredCase{"samefolder_as_a_word", "codec=3\nsamefolder=true\n",
                   "The stored setting samefolder=true is not a number (0 off, 1 on): the default 0 is used",
                   "song.wav"},
        StoredCase{"wavmode_as_a_word", "codec=3\nwavmode=mono\n",
                   "The stored setting wavmode=mono is not a whole number: the default 0 is used", "song.wav"},
        StoredCase{"opusbitrate_out_of_range", "codec=7\nopusbitrate=999\n",
                   "The stored setting opusbitrate=999 is out of range: the default 128 is used", "song.opus"},
        StoredCase{"wma_format_past_the_list", "codec=1\nwmacodec=0\nwmaformat=900\n",
                   "The stored setting wmaformat=900 names no WMA format of codec 0 (0 to 105): 105 is used",
                   "song.wma"}),
    [](const auto& info) { return std::string(info.param.name); });

// A stored practice range the renderer cannot place is refused, not played as the whole
// piece; a --from given replaces it.
TEST_F(RefusedSettings, StoredRangeThatIsNoPlaceIsRefused) {
    store("codec=3\nrangefrom=bar:x\n");
    std::string output;
    EXPECT_EQ(convert({}, output), ExitUsage) << output;
    EXPECT_EQ(output, "quavrel-convert: \"bar:x\" is no place in a piece: bar:N or seconds\n");
    EXPECT_TRUE(FilesIn(dir.file("out")).empty());
    EXPECT_EQ(convert({"--from", "0"}, output), ExitOk) << output;
    EXPECT_EQ(FilesIn(dir.file("out")), std::vector<std::string>{"song.wav"});
}

// The pairs taken are written at the bit rate asked (within 10 %), as ffprobe reads the
// stream, on a real piece played with the General MIDI SoundFont: an Opus file at constant
// bit rate, an .m4a at its sample rate's highest and lowest bit rates.
struct BitrateCase {
    const char* name;
    std::vector<std::string> options;
    const char* file;
    int kbps;
};

void PrintTo(const BitrateCase& c, std::ostream* os) { *os << c.name; }

class AcceptedPairs : public ::testing::TestWithParam<BitrateCase> {};

TEST_P(AcceptedPairs, DecodeAtTheBitrateAsked) {
    const BitrateCase& c = GetParam();
    const std::string font = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
    if (!fs::exists(font)) GTEST_SKIP() << "needs " << font;
    test::TempDir dir;
    fs::create_directories(dir.file("config"));
    const test::ScopedEnv config("XDG_CONFIG_HOME", dir.file("config"));
    std::vector<std::string> args = {QUAVREL_CONVERT_BIN, "--soundfont", font, "-o", dir.path().string(), "-q"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(std::string(QUAVREL_SOURCE_DIR) + "/examples/gs_march.mid");
    std::string output;
    ASSERT_EQ(test::RunProgram(args, &output, true), ExitOk) << output;
    std::string probed;
    test::RunProgram({"ffprobe", "-v", "error", "-select_streams", "a", "-show_entries",
                      std::string(c.file).ends_with(".opus") ? "format=bit_rate" : "stream=bit_rate", "-of", "csv=p=0",
                      dir.file(c.file)},
                     &probed);
    const double kbps = std::atof(probed.c_str()) / 1000.0;
    EXPECT_NEAR(kbps, c.kbps, c.kbps * 0.1) << probed;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AcceptedPairs,
    ::testing::Values(
        BitrateCase{"m4a_44100_stereo_highest", {"-f", "m4a", "--m4a-bitrate", "280"}, "gs_march.m4a", 280},
        BitrateCase{"m4a_96000_stereo_320", {"-f", "m4a", "--m4a-rate", "96000", "--m4a-bitrate", "320"},
                    "gs_march.m4a", 320},
        BitrateCase{"m4a_48000_mono_highest",
                    {"-f", "m4a", "--m4a-rate", "48000", "--m4a-mode", "mono", "--m4a-bitrate", "168"}, "gs_march.m4a",
                    168},
        BitrateCase{"m4a_22050_mono_highest",
                    {"-f", "m4a", "--m4a-rate", "22050", "--m4a-mode", "mono", "--m4a-bitrate", "80"}, "gs_march.m4a",
                    80},
        BitrateCase{"m4a_8000_stereo_only", {"-f", "m4a", "--m4a-rate", "8000", "--m4a-bitrate", "64"}, "gs_march.m4a",
                    64},
        BitrateCase{"opus_mono_highest_cbr", {"-f", "opus", "--opus-mode", "mono", "--opus-bitrate", "256", "--opus-cbr"},
                    "gs_march.opus", 256},
        BitrateCase{"opus_stereo_lowest_cbr", {"-f", "opus", "--opus-bitrate", "32", "--opus-cbr"}, "gs_march.opus",
                    32}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quavrel::cli
