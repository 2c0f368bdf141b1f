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
#include "writers/atomic_output.h"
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

}  // namespace
}  // namespace quavrel::test
