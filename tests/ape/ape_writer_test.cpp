// SPDX-License-Identifier: GPL-3.0-or-later
// APEwriter behind the writer interface: its row in WriterClasses, the file name, the level
// each `apecompression` step selects, and failures reported instead of a broken "done" file.
#include <gtest/gtest.h>

#include <filesystem>

#include "ape_test_support.h"
#include "support/temp_dir.h"
#include "writers/ape_writer.h"
#include "writers/writer.h"

namespace quavrel::test {
namespace {

std::unique_ptr<Twriter> MakeApeWriter(const std::string& path, int apecompression, const WAVEFORMATEX& format) {
    TConfig config;
    config.codec = fmtAPE;
    config.apecompression = apecompression;
    return CreateWriter(path, WriterEnv{config, format, nullptr});
}

TEST(APEwriter, RegisteredAsFormatSix) {
    EXPECT_STREQ(WriterClasses[fmtAPE]->name, "APEwriter");
    EXPECT_STREQ(WriterClasses[fmtAPE]->extension, "ape");
}

TEST(APEwriter, ReplacesOrAddsTheExtension) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("a.b"));
    const std::pair<std::string, std::string> cases[] = {
        {dir.file("song.mid"), dir.file("song.ape")},
        {dir.file("song"), dir.file("song.ape")},
        {dir.file("a.b/song"), dir.file("a.b/song.ape")},
        {dir.file("Ünïcode song.kar"), dir.file("Ünïcode song.ape")},
    };
    for (const auto& [path, expected] : cases) {
        auto writer = MakeApeWriter(path, 2, Pcm16Format(2, 44100));
        EXPECT_EQ(writer->GetFileName(), expected);
        EXPECT_TRUE(std::filesystem::exists(expected));
    }
}

// Each slider step selects its level; a stored value outside the slider is clamped to it.
TEST(APEwriter, CompressionStepSelectsTheLevel) {
    const std::pair<int, int> cases[] = {{1, 1000}, {2, 2000}, {3, 3000}, {4, 4000}, {5, 5000}, {0, 1000}, {9, 5000}};
    const Pcm input = MakeSignal(Signal::Music, 2, 3000);
    for (const auto& [step, level] : cases) {
        SCOPED_TRACE("apecompression " + std::to_string(step));
        EXPECT_EQ(APEwriter::LevelFor(step), level);
        TempDir dir;
        auto writer = MakeApeWriter(dir.file("x.mid"), step, Pcm16Format(2, 44100));
        ASSERT_TRUE(writer->Write(input.data(), input.size()));
        ASSERT_TRUE(writer->Finish());
        EXPECT_EQ(Le16(ReadFileBytes(dir.file("x.ape")), 52), level);
    }
}

// The render pipeline's 8192-byte blocks, mono and stereo; Finish is idempotent and the
// destructor finishes a file nobody finished.
TEST(APEwriter, WrittenFileDecodesToTheInput) {
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        const Pcm input = MakeSignal(Signal::Music, channels, 80000, 3);
        TempDir dir;
        {
            auto writer = MakeApeWriter(dir.file("w.mid"), 2, Pcm16Format(channels, 22050));
            for (std::size_t at = 0; at < input.size(); at += 8192)
                ASSERT_TRUE(writer->Write(input.data() + at, std::min<std::size_t>(8192, input.size() - at)));
            if (channels == 1) {
                EXPECT_TRUE(writer->Finish());
                EXPECT_TRUE(writer->Finish());
                EXPECT_FALSE(writer->Write(input.data(), 4)) << "no writes after the file is finished";
            }
        }
        Pcm decoded;
        std::string error;
        ASSERT_TRUE(DecodeWithFfmpeg(dir.file("w.ape"), decoded, &error)) << error;
        EXPECT_TRUE(decoded == input);
        EXPECT_EQ(ProbeStream(dir.file("w.ape"), "sample_rate,channels"),
                  "sample_rate=22050\nchannels=" + std::to_string(channels) + "\n");
    }
}

// A compressor that cannot start fails Create with its reason (no writer, no file).
TEST(APEwriter, CompressorThatCannotStartFailsCreate) {
    TempDir dir;
    try {
        MakeApeWriter(dir.file("missing/x.mid"), 2, Pcm16Format(2, 44100));
        FAIL() << "no exception";
    } catch (const WriterError& e) {
        EXPECT_NE(std::string(e.what()).find(dir.file("missing/x.ape")), std::string::npos) << e.what();
    }
    WAVEFORMATEX wide = Pcm16Format(2, 44100);
    wide.wBitsPerSample = 24;
    wide.nBlockAlign = 6;
    EXPECT_THROW(MakeApeWriter(dir.file("y.mid"), 2, wide), WriterError);
    EXPECT_FALSE(std::filesystem::exists(dir.file("y.ape")));
}

// Nothing written: no APE file can hold zero samples, so the file is reported as failed.
TEST(APEwriter, EmptyConversionFailsFinish) {
    TempDir dir;
    auto writer = MakeApeWriter(dir.file("e.mid"), 2, Pcm16Format(2, 44100));
    EXPECT_FALSE(writer->Finish());
    EXPECT_FALSE(writer->Finish());
}

}  // namespace
}  // namespace quavrel::test
