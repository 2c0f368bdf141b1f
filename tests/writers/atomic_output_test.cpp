// SPDX-License-Identifier: GPL-3.0-or-later
// Outputs appear under their final name only when published: what the writer writes
// meanwhile is a hidden temporary, an unpublished one disappears, links are replaced and
// not followed, and temporaries of a killed run (no lock held) are removed by the next.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "support/temp_dir.h"
#include "writer_fixtures.h"
#include "writers/atomic_output.h"
#include "writers/tag_writer.h"
#include "writers/writer.h"

namespace quavrel::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(AtomicOutput, EarlierFileStaysUntilPublishReplacesIt) {
    TempDir dir;
    WriteFileBytes(dir.file("x.wav"), "earlier");
    {
        AtomicOutput output(dir.file("x.wav"));
        EXPECT_EQ(fs::path(output.TempPath()).parent_path(), dir.path());
        EXPECT_TRUE(AtomicOutput::IsTemporaryName(fs::path(output.TempPath()).filename().string()));
        EXPECT_EQ(fs::path(output.TempPath()).extension(), ".wav");  // the writer keeps its name
        WriteFileBytes(output.TempPath(), "new");
        EXPECT_EQ(ReadFileBytes(dir.file("x.wav")), "earlier");
        EXPECT_EQ(output.Publish(), "");
    }
    EXPECT_EQ(ReadFileBytes(dir.file("x.wav")), "new");
    EXPECT_EQ(Names(dir.path().string()), std::vector<std::string>{"x.wav"});
}

TEST(AtomicOutput, UnpublishedTemporaryIsRemoved) {
    TempDir dir;
    WriteFileBytes(dir.file("x.wav"), "earlier");
    {
        AtomicOutput output(dir.file("x.wav"));
        WriteFileBytes(output.TempPath(), "half");
    }
    EXPECT_EQ(Names(dir.path().string()), std::vector<std::string>{"x.wav"});
    EXPECT_EQ(ReadFileBytes(dir.file("x.wav")), "earlier");
}

TEST(AtomicOutput, LinkAtTheFinalNameIsReplacedNotFollowed) {
    TempDir dir;
    WriteFileBytes(dir.file("target"), "theirs");
    fs::create_symlink(dir.file("target"), dir.file("x.wav"));
    fs::create_symlink(dir.file("nowhere"), dir.file("y.wav"));
    for (const char* name : {"x.wav", "y.wav"}) {
        AtomicOutput output(dir.file(name));
        WriteFileBytes(output.TempPath(), "ours");
        EXPECT_EQ(output.Publish(), "");
        EXPECT_FALSE(fs::is_symlink(dir.file(name)));
        EXPECT_EQ(ReadFileBytes(dir.file(name)), "ours");
    }
    EXPECT_EQ(ReadFileBytes(dir.file("target")), "theirs");
    EXPECT_FALSE(fs::exists(dir.file("nowhere")));
}

TEST(AtomicOutput, StaleTemporariesOfTheSameOutputGoWhenTheNextRunStarts) {
    TempDir dir;
    // Left by a killed run: ours, for x.wav, unlocked.
    WriteFileBytes(dir.file(".quavrel-Ab12Cd34-x.wav"), "stale");
    // Not ours or not for x.wav: kept.
    const std::vector<std::string> kept = {".quavrel-Ab12Cd34-y.wav", ".quavrel-short-x.wav", "quavrel-Ab12Cd34-x.wav"};
    for (const auto& name : kept) WriteFileBytes(dir.file(name), "keep");
    // A run still writing x.wav holds its temporary's lock: kept too.
    AtomicOutput running(dir.file("x.wav"));
    {
        AtomicOutput next(dir.file("x.wav"));
        EXPECT_FALSE(fs::exists(dir.file(".quavrel-Ab12Cd34-x.wav")));
        EXPECT_TRUE(fs::exists(running.TempPath()));
        for (const auto& name : kept) EXPECT_TRUE(fs::exists(dir.file(name))) << name;
    }
}

TEST(AtomicOutput, NamesAsLongAsTheFolderTakesHaveTemporariesThatFitAndAreCleanedUp) {
    TempDir dir;
    const std::string name = std::string(251, 'x') + ".wav";  // 255 bytes
    std::string staleName;
    {
        AtomicOutput output(dir.file(name));
        const std::string temporary = fs::path(output.TempPath()).filename().string();
        EXPECT_LE(temporary.size(), 255u);
        EXPECT_TRUE(AtomicOutput::IsTemporaryName(temporary));
        EXPECT_EQ(fs::path(temporary).extension(), ".wav");
        // What a killed run writing the same output leaves: another token, the same rest.
        staleName = temporary;
        staleName.replace(9, 8, "Ab12Cd34");
        WriteFileBytes(output.TempPath(), "new");
        EXPECT_EQ(output.Publish(), "");
    }
    EXPECT_EQ(ReadFileBytes(dir.file(name)), "new");
    const std::string otherStale = ".quavrel-Ab12Cd34-~0123456789abcdef.wav";  // another long name's
    WriteFileBytes(dir.file(staleName), "stale");
    WriteFileBytes(dir.file(otherStale), "keep");
    {
        AtomicOutput next(dir.file(name));
        EXPECT_FALSE(fs::exists(dir.file(staleName)));
        EXPECT_TRUE(fs::exists(dir.file(otherStale)));
    }
}

TEST(AtomicOutput, FolderThatCannotHoldTheFileFailsWithTheCause) {
    TempDir dir;
    try {
        AtomicOutput output(dir.file("missing/x.wav"));
        FAIL() << "no error";
    } catch (const WriterError& e) {
        EXPECT_NE(std::string(e.what()).find("No such file or directory"), std::string::npos) << e.what();
    }
}

TEST(AtomicOutput, SpecialFilesAtTheOutputNameAreNamed) {
    TempDir dir;
    ASSERT_EQ(mkfifo(dir.file("fifo.wav").c_str(), 0644), 0);
    fs::create_directory(dir.file("folder.wav"));
    EXPECT_NE(OutputNameProblem(dir.file("fifo.wav")).find("is a FIFO, not a regular file"), std::string::npos);
    EXPECT_NE(OutputNameProblem(dir.file("folder.wav")).find("is a folder"), std::string::npos);
    EXPECT_EQ(OutputNameProblem(dir.file("missing.wav")), "");
    WriteFileBytes(dir.file("file.wav"), "x");
    EXPECT_EQ(OutputNameProblem(dir.file("file.wav")), "");
}

// Someone who can write the output folder swaps the temporary's name (for a link to a
// file elsewhere, or for a file of theirs) before the writer opens it or while it writes.
// The writer and the tagging step still write the file created (moved aside here so that
// it can be checked), the other file keeps its bytes, the output is not published and
// the swapped-in name stays.
struct SwapFormat {
    const char* name;
    int codec;
    WAVEFORMATEX format;
    const char* extension;  // without the dot
    const char* ffprobeCodec;
};
enum class Swap { LinkBeforeOpen, LinkWhileWriting, FileWhileWriting };

class SwappedTemporary : public ::testing::TestWithParam<std::tuple<SwapFormat, Swap>> {};

TEST_P(SwappedTemporary, OnlyTheFileCreatedIsWritten) {
    const auto& [f, swap] = GetParam();
    TempDir dir;
    fs::create_directory(dir.file("out"));
    WriteFileBytes(dir.file("elsewhere"), "not yours");
    const std::string finalPath = dir.file("out/x.") + f.extension;
    const auto swapName = [&, swap = swap](const std::string& temp) {
        fs::rename(temp, dir.file("created"));
        if (swap == Swap::FileWhileWriting) {
            WriteFileBytes(temp, "theirs");
        } else {
            fs::create_symlink(dir.file("elsewhere"), temp);
        }
    };
    {
        AtomicOutput output(finalPath);
        if (swap == Swap::LinkBeforeOpen) swapName(output.TempPath());
        std::unique_ptr<Twriter> writer = CreateWriter(output.TempPath(), WriterEnv{ConfigFor(f.codec), f.format, nullptr});
        const std::vector<std::uint8_t> pcm = SinePcm(f.format, 0.5);
        const std::size_t half = pcm.size() / 2 / f.format.nBlockAlign * f.format.nBlockAlign;
        EXPECT_TRUE(writer->Write(pcm.data(), half));
        if (swap != Swap::LinkBeforeOpen) swapName(output.TempPath());
        EXPECT_TRUE(writer->Write(pcm.data() + half, pcm.size() - half));
        EXPECT_TRUE(writer->Finish());
        writer.reset();
        OutputTags tags;
        tags.title = "Swapped";
        EXPECT_EQ(WriteTags(output.TempPath(), f.extension, tags), "");

        const std::string error = output.Publish();
        EXPECT_NE(error.find("was replaced by another file or a link"), std::string::npos) << error;
    }
    EXPECT_EQ(ReadFileBytes(dir.file("elsewhere")), "not yours");
    EXPECT_FALSE(fs::exists(finalPath));
    const std::vector<std::string> left = Names(dir.file("out"));
    ASSERT_EQ(left.size(), 1u);  // the name swapped in is not ours to remove
    const std::string swapped = dir.file("out/") + left[0];
    if (swap == Swap::FileWhileWriting) {
        EXPECT_EQ(ReadFileBytes(swapped), "theirs");
    } else {
        EXPECT_TRUE(fs::is_symlink(swapped));
    }
    EXPECT_EQ(Probe(dir.file("created")).codec, f.ffprobeCodec);
}

const SwapFormat SwapFormats[] = {
    {"WAV", fmtWAV, PcmFormat(44100, 2, 16), "wav", "pcm_s16le"},
    {"MP3", fmtMP3, PcmFormat(44100, 2, 16), "mp3", "mp3"},
    {"OGG", fmtOGG, FloatFormat(44100, 2), "ogg", "vorbis"},
    {"FLAC", fmtFLAC, PcmFormat(44100, 2, 16), "flac", "flac"},
    {"APE", fmtAPE, PcmFormat(44100, 2, 16), "ape", "ape"},
    {"AMR", fmtAMR, PcmFormat(8000, 1, 16), "amr", "amr_nb"},
    {"Opus", fmtOpus, FloatFormat(48000, 2), "opus", "opus"},
    {"M4A", fmtM4A, FloatFormat(44100, 2), "m4a", "aac"},
};

std::string SwapCaseName(const ::testing::TestParamInfo<std::tuple<SwapFormat, Swap>>& info) {
    static const char* const swaps[] = {"LinkBeforeOpen", "LinkWhileWriting", "FileWhileWriting"};
    return std::string(std::get<0>(info.param).name) + "_" + swaps[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Formats, SwappedTemporary,
                         ::testing::Combine(::testing::ValuesIn(SwapFormats),
                                            ::testing::Values(Swap::LinkBeforeOpen, Swap::LinkWhileWriting,
                                                              Swap::FileWhileWriting)),
                         SwapCaseName);

}  // namespace
}  // namespace quavrel::test
