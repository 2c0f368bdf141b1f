// SPDX-License-Identifier: GPL-3.0-or-later
// The format rows against their writers: every entry of every option row (each list entry,
// both ends of each range, each flag switched on) makes a file its writer accepts, and
// ffprobe reads it back in the format the row resolved. The settings page and the command
// line offer exactly these entries, so an entry a writer cannot take shows up here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "engine/output_format.h"
#include "support/temp_dir.h"
#include "writer_fixtures.h"
#include "writers/writer.h"

namespace quavrel::test {
namespace {

struct RowCase {
    std::string name;  // "FLAC_flacsamplerate_96000"
    TConfig config;
};

void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }

std::string CaseName(const WriterClass& format, const FormatOption& option, const std::string& entry) {
    std::string name = std::string(format.shortName) + "_" + option.key + "_" + entry;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

// The settings with `option` at each of its values, everything else as a fresh install has it.
std::vector<RowCase> CasesOf(int codec) {
    const WriterClass& format = *WriterClasses[static_cast<std::size_t>(codec)];
    std::vector<RowCase> cases;
    for (const FormatOption& option : format.options) {
        const TConfig base = ConfigFor(codec);
        if (option.kind == OptionKind::Flag) {
            TConfig c = base;
            c.*option.flag = true;
            cases.push_back({CaseName(format, option, "on"), c});
        } else if (option.kind == OptionKind::Range) {
            for (const int v : {option.low, option.high}) {
                TConfig c = base;
                c.*option.number = v;
                cases.push_back({CaseName(format, option, std::to_string(v)), c});
            }
        } else {
            // A list that depends on another choice of the format (the AMR bitrates on the
            // rate) is tried under each entry of that choice.
            std::vector<TConfig> bases = {base};
            if (option.cli == CliStyle::Deferred) {
                bases.clear();
                for (const FormatOption& other : format.options)
                    if (&other != &option && other.kind == OptionKind::Choice)
                        for (std::size_t i = 0; i < other.entries(base).size(); ++i) {
                            TConfig c = base;
                            c.*other.number = static_cast<int>(i);
                            bases.push_back(c);
                        }
            }
            for (std::size_t b = 0; b < bases.size(); ++b) {
                const Choices entries = option.entries(bases[b]);
                for (std::size_t i = 0; i < entries.size(); ++i) {
                    TConfig c = bases[b];
                    c.*option.number = static_cast<int>(i);
                    std::string entry = entries[i].name;
                    if (bases.size() > 1) entry = std::to_string(b) + "_" + entry;
                    cases.push_back({CaseName(format, option, entry), c});
                }
            }
        }
    }
    return cases;
}

std::vector<RowCase> AllCases() {
    std::vector<RowCase> all;
    // WMA's numbers index the catalogue's lists, which its own tests cover.
    for (int codec = 0; codec < fmtCount; ++codec)
        if (codec != fmtWMA)
            for (RowCase& c : CasesOf(codec)) all.push_back(std::move(c));
    return all;
}

// Silence where the fixture has no sine for the width (8- and 32-bit integers).
std::vector<std::uint8_t> Pcm(const WAVEFORMATEX& f, double seconds) {
    const bool sine = f.wFormatTag == WAVE_FORMAT_IEEE_FLOAT || f.wBitsPerSample == 16 || f.wBitsPerSample == 24;
    if (sine) return SinePcm(f, seconds);
    const std::size_t frames = static_cast<std::size_t>(seconds * f.nSamplesPerSec);
    return std::vector<std::uint8_t>(frames * f.nBlockAlign, f.wBitsPerSample == 8 ? 0x80 : 0);
}

class OptionRowEntry : public ::testing::TestWithParam<RowCase> {};

TEST_P(OptionRowEntry, MakesAFileItsWriterAcceptsAndFFmpegReads) {
    const TConfig& config = GetParam().config;
    // An entry that the format's other defaults cannot take (MP3 at 8000 Hz has no
    // 128 kbit/s) is refused before any file is made, naming the combination.
    if (const std::string problem = FormatSettingsProblem(config); !problem.empty()) {
        EXPECT_NE(problem.find("cannot be written"), std::string::npos) << problem;
        return;
    }
    // A source as the reader describes it (16-bit stereo at the rate the file opens at).
    const WAVEFORMATEX format = ResolveOutputFormat(config, WAVE_FORMAT_PCM, OpeningRate(config), 2, 16);
    ASSERT_TRUE(IsValidOutputFormat(format));
    TempDir dir;
    const EncodeResult r = Encode(config, format, Pcm(format, 0.3), dir.file("song.mid"));
    EXPECT_TRUE(r.written);
    EXPECT_TRUE(r.finished);
    const ProbedStream probed = Probe(r.fileName);
    EXPECT_FALSE(probed.codec.empty()) << r.fileName;
    EXPECT_EQ(probed.channels, format.nChannels);
    EXPECT_EQ(probed.sampleRate, static_cast<int>(format.nSamplesPerSec));
}

INSTANTIATE_TEST_SUITE_P(Rows, OptionRowEntry, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<RowCase>& info) { return info.param.name; });

// Every option a row offers binds a field and names its settings key; lists have entries.
TEST(FormatRows, EveryOptionIsComplete) {
    for (const WriterClass* format : WriterClasses) {
        for (const FormatOption& option : format->options) {
            SCOPED_TRACE(std::string(format->shortName) + " " + (option.key ? option.key : "?"));
            ASSERT_NE(option.key, nullptr);
            if (option.kind == OptionKind::Flag) {
                EXPECT_NE(option.flag, nullptr);
            } else {
                EXPECT_NE(option.number, nullptr);
            }
            if (option.kind == OptionKind::Choice) {
                ASSERT_NE(option.entries, nullptr);
                EXPECT_FALSE(option.entries(TConfig{}).empty());
            }
            if (option.kind == OptionKind::Range && !option.catalogued) {
                EXPECT_LT(option.low, option.high);
            }
            if (option.widget != PageControl::None) {
                EXPECT_NE(option.caption, nullptr);
            }
        }
    }
}

}  // namespace
}  // namespace quavrel::test
