// SPDX-License-Identifier: GPL-3.0-or-later
// What every encoder writer does with awkward paths and failing disks: UTF-8 names of any
// length work; a file that cannot be created fails Create with the reason; a full disk
// fails Write or Finish so the pipeline marks the file "Failed!" and removes it.
#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "support/unprivileged.h"
#include "writer_fixtures.h"
#include "writers/writer.h"

namespace quavrel::test {
namespace {

struct FormatCase {
    const char* name;
    int codec;
    WAVEFORMATEX format;
    const char* extension;
    const char* ffprobeCodec;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

const FormatCase Formats[] = {
    {"MP3", fmtMP3, PcmFormat(44100, 2, 16), ".mp3", "mp3"},
    {"OGG", fmtOGG, FloatFormat(44100, 2), ".ogg", "vorbis"},
    {"FLAC", fmtFLAC, PcmFormat(44100, 2, 16), ".flac", "flac"},
    {"AMR", fmtAMR, PcmFormat(8000, 1, 16), ".amr", "amr_nb"},
    {"Opus", fmtOpus, FloatFormat(48000, 2), ".opus", "opus"},
    {"M4A", fmtM4A, FloatFormat(44100, 2), ".m4a", "aac"},
};

class EveryEncoder : public ::testing::TestWithParam<FormatCase> {};

TEST_P(EveryEncoder, WritesUtf8NamesBeyond260Characters) {
    const FormatCase& c = GetParam();
    TempDir dir;
    // Non-ASCII folder and file names, nested past the old 260-character limit.
    std::filesystem::path folder = dir.path();
    while (folder.string().size() < 320) folder /= "Ünïcødé – 日本語 ♫ folder";
    std::filesystem::create_directories(folder);
    const std::string source = (folder / "Sérénade für Élise ♪.v1.mid").string();
    const EncodeResult r = Encode(ConfigFor(c.codec), c.format, SinePcm(c.format, 0.5), source);
    EXPECT_TRUE(r.written && r.finished);
    EXPECT_EQ(r.fileName, (folder / "Sérénade für Élise ♪.v1").string() + c.extension);
    EXPECT_GT(r.fileName.size(), 260u);
    ASSERT_TRUE(std::filesystem::exists(r.fileName));
    EXPECT_EQ(Probe(r.fileName).codec, c.ffprobeCodec);
}

TEST_P(EveryEncoder, FileThatCannotBeCreatedFailsCreateWithTheReason) {
    const FormatCase& c = GetParam();
    TempDir dir;
    const std::string missing = dir.file("no such folder/x.mid");
    try {
        CreateWriter(missing, WriterEnv{ConfigFor(c.codec), c.format, nullptr});
        FAIL() << "no error";
    } catch (const WriterError& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find(std::string("x") + c.extension), std::string::npos) << text;
        EXPECT_NE(text.find("No such file or directory"), std::string::npos) << text;
    }
}

TEST_P(EveryEncoder, ReadOnlyFolderFailsCreate) {
    const FormatCase& c = GetParam();
    TempDir dir;
    GiveToCheckingUser(dir.path());
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_EQ(RunAsCheckingUser([&]() -> std::string {
                  try {
                      CreateWriter(dir.file("x.mid"), WriterEnv{ConfigFor(c.codec), c.format, nullptr});
                      return "no error";
                  } catch (const WriterError& e) {
                      const std::string text = e.what();
                      return text.find("Permission denied") == std::string::npos ? text : std::string();
                  }
              }),
              "");
}

// The output file is a link to /dev/full: every byte that reaches the disk fails.
TEST_P(EveryEncoder, FullDiskFailsTheFile) {
    const FormatCase& c = GetParam();
    TempDir dir;
    std::filesystem::create_symlink("/dev/full", std::string(dir.file("full")) + c.extension);
    RecordingSink sink;
    EncodeResult r;
    try {
        r = Encode(ConfigFor(c.codec), c.format, SinePcm(c.format, 2.0), dir.file("full.mid"), 8192, &sink);
    } catch (const WriterError& e) {
        // A writer that writes its header at creation finds the full disk there.
        EXPECT_NE(std::string(e.what()).find("No space left on device"), std::string::npos) << e.what();
        r.written = false;
    }
    EXPECT_FALSE(r.written && r.finished);
    if (c.codec == fmtMP3) {
        ASSERT_EQ(sink.shown.size(), 1u);
        EXPECT_EQ(sink.shown[0].caption, "MP3 Encoder Error");
        EXPECT_EQ(sink.shown[0].text, "Data write error!");
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, EveryEncoder, ::testing::ValuesIn(Formats),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quavrel::test
