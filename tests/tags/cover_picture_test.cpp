// SPDX-License-Identifier: GPL-3.0-or-later
// An RMID file's cover picture (INFO IPIC) in the outputs of every format with a tag
// container: kept up to 4 MiB, left out with a warning above (pictures of 17 MiB, made
// here, wrapped FLAC's 24-bit picture block length), every output whole as flac, ffmpeg
// and mutagen read it.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <filesystem>
#include <random>

#include "engine/audio_engine.h"
#include "engine/render_file.h"
#include "platform/synth/midi_metadata.h"
#include "support/midi_writer.h"
#include "support/sf2_writer.h"
#include "support/temp_dir.h"
#include "tag_fixtures.h"

namespace quavrel {
namespace {

std::uint32_t Crc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char ch : bytes) {
        crc ^= static_cast<unsigned char>(ch);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::string Be32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 8) & 0xFF),
            static_cast<char>(v & 0xFF)};
}

std::string PngChunk(const std::string& type, const std::string& body) {
    return Be32(static_cast<std::uint32_t>(body.size())) + type + body + Be32(Crc32(type + body));
}

// A real PNG of exactly `bytes` bytes (at least 64 KiB): 1024 pixels wide, rows of noise
// (what a photograph compresses to) in stored deflate blocks, and a private chunk that
// makes up the size.
std::string Picture(std::size_t bytes) {
    constexpr std::uint32_t Width = 1024, RowBytes = 1 + 3 * Width;
    const std::uint32_t rows = static_cast<std::uint32_t>((bytes - 4096) / (RowBytes + 1));
    std::string raw;
    std::mt19937 noise(7);
    for (std::uint32_t y = 0; y < rows; ++y) {
        raw += '\0';  // no filter
        for (std::uint32_t x = 0; x < 3 * Width; ++x) raw += static_cast<char>(noise());
    }
    std::string zlib = "\x78\x01";
    for (std::size_t at = 0; at < raw.size(); at += 65535) {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        zlib += static_cast<char>(at + n == raw.size() ? 1 : 0);
        zlib += static_cast<char>(n & 0xFF);
        zlib += static_cast<char>(n >> 8);
        zlib += static_cast<char>(~n & 0xFF);
        zlib += static_cast<char>((~n >> 8) & 0xFF);
        zlib += raw.substr(at, n);
    }
    std::uint32_t a = 1, b = 0;
    for (const char ch : raw) {
        a = (a + static_cast<unsigned char>(ch)) % 65521;
        b = (b + a) % 65521;
    }
    zlib += Be32((b << 16) | a);
    const std::string head = "\x89PNG\r\n\x1a\n" + PngChunk("IHDR", Be32(Width) + Be32(rows) + std::string("\x08\x02\0\0\0", 5)) +
                             PngChunk("IDAT", zlib);
    const std::string end = PngChunk("IEND", "");
    return head + PngChunk("quAv", std::string(bytes - head.size() - end.size() - 12, 'q')) + end;
}

struct PictureCase {
    const char* name;
    std::size_t bytes;
    bool kept;
};

void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

class CoverPicture : public ::testing::TestWithParam<PictureCase> {
protected:
    void SetUp() override {
        test::WriteFileBytes(dir.file("test.sf2"), test::MakeSoundFont());
        InitAudio(dir.file("test.sf2"));
        ASSERT_TRUE(SoundFontLoaded());
    }
    void TearDown() override { FreeAudio(); }

    TConfig cfg;
    test::TempDir dir;
};

TEST_P(CoverPicture, IsKeptWhereItFitsAndNeverBreaksAnOutput) {
    const PictureCase& c = GetParam();
    test::MidiTrack t;
    t.noteOn(0, 0, 60).noteOff(480, 0, 60);
    test::WriteFileBytes(dir.file("covered.rmi"), test::RmidWithPicture(test::MakeMidiFile(0, 480, {t}), Picture(c.bytes)));
    for (const int codec : {fmtFLAC, fmtOGG, fmtOpus, fmtMP3, fmtM4A, fmtAPE, fmtWMA, fmtWAV}) {
        SCOPED_TRACE(codec);
        cfg.codec = codec;
        const RenderJob job = test::RenderWithTags(cfg, dir.file("covered.rmi"), dir.file("covered.out"));
        ASSERT_EQ(job.status, StatusDone) << job.error;
        const std::string file = job.outputFile;

        if (c.kept) {
            EXPECT_EQ(job.warning, "");
        } else {
            EXPECT_EQ(job.warning, "The cover picture of the file (" + std::string(c.name).substr(8) +
                                       ") is larger than the 4.0 MiB an output embeds: the outputs get no picture");
        }
        std::string decoded;
        EXPECT_EQ(test::RunProgram({"ffmpeg", "-v", "error", "-i", file, "-f", "null", "-"}, &decoded, true), 0) << decoded;
        EXPECT_EQ(decoded, "");
        if (codec == fmtFLAC) {
            EXPECT_EQ(test::RunProgram({"flac", "-t", "-s", file}), 0);
        }
        const QJsonObject read = QJsonDocument::fromJson(QByteArray::fromStdString(test::MutagenPictures(file))).object();
        ASSERT_TRUE(read.contains("pictures")) << test::MutagenPictures(file);
        const QJsonArray pictures = read.value("pictures").toArray();
        ASSERT_EQ(pictures.size(), c.kept ? 1 : 0);
        if (c.kept) {
            // The block sizes of APEv2 and ASF hold the picture and fields of their own.
            const qint64 size = pictures.at(0).toArray().at(1).toInteger();
            if (codec == fmtWMA) {
                EXPECT_GE(size, static_cast<qint64>(c.bytes));
            } else {
                EXPECT_EQ(size, static_cast<qint64>(c.bytes));
            }
        }
        std::filesystem::remove(file);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, CoverPicture,
                         ::testing::Values(PictureCase{"picture_3.0 MiB", 3u << 20, true},
                                           PictureCase{"picture_4.0 MiB", MaxCoverPictureBytes, true},
                                           PictureCase{"picture_17.0 MiB", 17u << 20, false}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (ch == ' ' || ch == '.') ch = '_';
                             return name;
                         });

}  // namespace
}  // namespace quavrel
