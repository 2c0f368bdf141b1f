// SPDX-License-Identifier: GPL-3.0-or-later
// The loudness and sample peak the manifest gives each stem, against FFmpeg's ebur128
// filter reading the stem file itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "stem_fixtures.h"
#include "support/sf2_writer.h"

namespace quavrel::stems_test {
namespace {

struct Ebur128Summary {
    double integrated = 0.0;  // LUFS
    double samplePeak = 0.0;  // dBFS
};

// FFmpeg's summary of a file: "I: -23.4 LUFS" and, with peak=sample, "Peak: -5.3 dBFS".
Ebur128Summary FfmpegSummary(const std::string& file) {
    std::string text;
    EXPECT_EQ(test::RunProgram({"ffmpeg", "-hide_banner", "-nostats", "-i", file, "-af", "ebur128=peak=sample", "-f",
                                "null", "-"},
                               &text, true),
              0)
        << text;
    const auto summary = text.rfind("Summary:");
    if (summary == std::string::npos) {
        ADD_FAILURE() << text;
        return {};
    }
    return {std::stod(text.substr(text.find("I:", summary) + 2)), std::stod(text.substr(text.find("Peak:", summary) + 5))};
}

TEST(StemLoudness, ManifestAgreesWithFfmpegOnEveryStem) {
    test::TempDir dir;
    test::WriteFileBytes(dir.file("font.sf2"), test::MakeSoundFont());
    test::WriteFileBytes(dir.file("piece.mid"), FourChannelPiece());
    std::filesystem::create_directories(dir.file("out"));
    std::string log;
    ASSERT_EQ(test::RunProgram({QUAVREL_CONVERT_BIN, "--soundfont", dir.file("font.sf2"), "-o", dir.file("out"),
                                "--overwrite", "-q", "--format", "wav", "--wav-bits", "float", "--stems", "channel",
                                dir.file("piece.mid")},
                               &log, true),
              0)
        << log;
    const std::string folder = dir.file("out/piece.stems");
    const QJsonArray stems = ReadJson(folder + "/manifest.json")["stems"].toArray();
    ASSERT_EQ(stems.size(), 3);
    for (const auto& value : stems) {
        const QJsonObject stem = value.toObject();
        const std::string file = Str(stem["file"]);
        SCOPED_TRACE(file);
        const Ebur128Summary ffmpeg = FfmpegSummary(folder + "/" + file);
        ASSERT_TRUE(stem["integrated_lufs"].isDouble());
        // FFmpeg prints one decimal.
        EXPECT_NEAR(stem["integrated_lufs"].toDouble(), ffmpeg.integrated, 0.1);
        EXPECT_NEAR(stem["sample_peak_dbfs"].toDouble(), ffmpeg.samplePeak, 0.06);
    }
}

}  // namespace
}  // namespace quavrel::stems_test
