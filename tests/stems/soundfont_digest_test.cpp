// SPDX-License-Identifier: GPL-3.0-or-later
// The SoundFont digest and its cache file: the digest is sha256sum's; a later run (a fresh
// DigestCache) takes a stored digest without reading the font, but reads a font again once
// stat() tells it changed, even with its size and mtime set back; a damaged cache, a cache
// folder that cannot be written and writers at once never cost a right digest.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/soundfont_digest.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace quavrel {
namespace {

namespace fs = std::filesystem;

// Fonts the setup script installs, unchanged for long: their digests may be stored (one
// changed in the last two seconds is not).
const std::string SmallFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
const std::string OtherFont = "/usr/share/sounds/sf3/MuseScore_General_Lite.sf3";
const std::string Header = "quavrel-soundfont-digests 1";
const std::string FakeDigest(64, 'a');

std::string Sha256sum(const std::string& path) {
    std::string out;
    if (test::RunProgram({"sha256sum", path}, &out) != 0) return "sha256sum failed";
    return out.substr(0, 64);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A cache line as the header of soundfont_digest.h documents it, from stat() of `path`.
std::string EntryFor(const std::string& digest, const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return "stat failed";
    auto ns = [](const timespec& t) { return std::to_string(std::int64_t{t.tv_sec} * 1000000000 + t.tv_nsec); };
    return digest + " " + std::to_string(st.st_size) + " " + ns(st.st_mtim) + " " + ns(st.st_ctim) + " " +
           std::to_string(st.st_ino) + " " + std::to_string(st.st_dev) + " " + fs::canonical(path).string();
}

std::int64_t ChangeTime(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return std::int64_t{st.st_ctim.tv_sec} * 1000000000 + st.st_ctim.tv_nsec;
}

std::vector<std::string> Leftovers(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.path().filename() != "soundfont-digests") names.push_back(e.path().filename().string());
    return names;
}

class DigestCacheTest : public ::testing::Test {
protected:
    // A fresh cache object stands for a later run: only the file connects them.
    DigestCache laterRun() const {
        return DigestCache([this] { return cacheFile; });
    }
    void writeCache(const std::string& text) const {
        fs::create_directories(fs::path(cacheFile).parent_path());
        test::WriteFileBytes(cacheFile, text);
    }
    test::TempDir dir;
    std::string cacheFile = dir.file("cache/quavrel/soundfont-digests");
};

TEST_F(DigestCacheTest, AJustWrittenFileGetsSha256sumsDigestButNoEntry) {
    const std::string font = dir.file("font.sf2");
    test::WriteFileBytes(font, std::string(100000, 'x') + "tail");
    EXPECT_EQ(laterRun().digestOf(font), Sha256sum(font));
    // It may change again within the same timestamp tick, so it is not stored.
    EXPECT_FALSE(fs::exists(cacheFile));
    EXPECT_EQ(laterRun().digestOf(dir.file("missing.sf2")), "");
}

TEST_F(DigestCacheTest, ALaterRunTakesTheStoredDigestWithoutReadingTheFont) {
    DigestCache first = laterRun();
    ASSERT_EQ(first.digestOf(SmallFont), Sha256sum(SmallFont));
    const std::vector<std::string> stored = Lines(test::ReadFileBytes(cacheFile));
    ASSERT_EQ(stored, (std::vector<std::string>{Header, EntryFor(Sha256sum(SmallFont), SmallFont)}));
    // The stored digest is replaced by one the font cannot give: a run that answers it did
    // not read the font.
    writeCache(Header + "\n" + EntryFor(FakeDigest, SmallFont) + "\n");
    EXPECT_EQ(laterRun().digestOf(SmallFont), FakeDigest);
    // Through a link the entry is the same (the path is stored resolved).
    const std::string link = dir.file("link.sf2");
    fs::create_symlink(SmallFont, link);
    EXPECT_EQ(laterRun().digestOf(link), FakeDigest);
}

struct ChangeCase {
    const char* name;
    std::function<void(const std::string& path)> change;
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

void SetModifiedTime(const std::string& path, const timespec& mtime) {
    const timespec times[2] = {{0, UTIME_OMIT}, mtime};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

timespec ModifiedTime(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mtim;
}

class DigestOfChangedFont : public DigestCacheTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(DigestOfChangedFont, IsReadAgain) {
    const std::string font = dir.file("font.sf2");
    test::WriteFileBytes(font, std::string(5000, 'a'));
    // An earlier run stored the font's digest (as it would have, the font being old).
    writeCache(Header + "\n" + EntryFor(FakeDigest, font) + "\n");
    DigestCache sameRun = laterRun();
    ASSERT_EQ(sameRun.digestOf(font), FakeDigest);
    const std::int64_t changedBefore = ChangeTime(font);
    // Until the clock has moved on, on a filesystem with coarse timestamps.
    for (int tries = 0; tries < 300 && ChangeTime(font) == changedBefore; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        GetParam().change(font);
    }
    ASSERT_NE(ChangeTime(font), changedBefore);
    const std::string oracle = Sha256sum(font);
    EXPECT_EQ(laterRun().digestOf(font), oracle);
    EXPECT_EQ(sameRun.digestOf(font), oracle);
}

// Each change writes other bytes of the same size and sets the mtime back where it can.
INSTANTIATE_TEST_SUITE_P(Changes, DigestOfChangedFont, ::testing::Values(
    ChangeCase{"rewritten_in_place_mtime_set_back", [](const std::string& path) {
        const timespec mtime = ModifiedTime(path);
        const int fd = ::open(path.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, "b", 1, 100), 1);
        ::close(fd);
        SetModifiedTime(path, mtime);
    }},
    ChangeCase{"replaced_by_rename_mtime_set_back", [](const std::string& path) {
        const timespec mtime = ModifiedTime(path);
        test::WriteFileBytes(path + ".new", std::string(4999, 'a') + "c");
        SetModifiedTime(path + ".new", mtime);
        fs::rename(path + ".new", path);
    }},
    ChangeCase{"grown", [](const std::string& path) {
        test::WriteFileBytes(path, test::ReadFileBytes(path) + "d");
    }}),
    [](const auto& info) { return std::string(info.param.name); });

struct DamageCase {
    const char* name;
    std::function<void(const std::string& cacheFile)> damage;
    bool fakeLineSurvives;  // a whole, valid line for the font stays usable
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class DamagedCache : public DigestCacheTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedCache, StillGivesTheRightDigest) {
    fs::create_directories(fs::path(cacheFile).parent_path());
    GetParam().damage(cacheFile);
    EXPECT_EQ(laterRun().digestOf(SmallFont), GetParam().fakeLineSurvives ? FakeDigest : Sha256sum(SmallFont));
    EXPECT_EQ(Leftovers(fs::path(cacheFile).parent_path()), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedCache, ::testing::Values(
    DamageCase{"someone_elses_file", [](const std::string& f) {
        test::WriteFileBytes(f, "[cache]\n" + EntryFor(FakeDigest, SmallFont) + "\n");
    }, false},
    DamageCase{"binary_noise", [](const std::string& f) {
        std::string noise(4096, '\0');
        for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>(i * 7919 % 251);
        test::WriteFileBytes(f, noise);
    }, false},
    DamageCase{"bad_lines_are_skipped", [](const std::string& f) {
        const std::string good = EntryFor(FakeDigest, SmallFont);
        test::WriteFileBytes(f, Header + "\n" + "garbage\n" + "\n" + good.substr(0, 70) + "\n" +
                                    "ZZ" + good.substr(2) + "\n" + good + "x" + "\n" + good + "\n");
    }, true},
    DamageCase{"last_line_cut_short", [](const std::string& f) {
        test::WriteFileBytes(f, Header + "\n" + EntryFor(FakeDigest, SmallFont));
    }, false},
    DamageCase{"too_large", [](const std::string& f) {
        std::string text = Header + "\n" + EntryFor(FakeDigest, SmallFont) + "\n";
        test::WriteFileBytes(f, text + std::string(2 << 20, '#'));
    }, false},
    DamageCase{"a_folder", [](const std::string& f) { fs::create_directories(f); }, false},
    DamageCase{"a_fifo", [](const std::string& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DigestCacheTest, ACacheFolderThatCannotBeWrittenStillGivesTheDigest) {
    const std::string oracle = Sha256sum(SmallFont);
    // Where the folder should be, a file stands.
    test::WriteFileBytes(dir.file("cache"), "not a folder");
    EXPECT_EQ(laterRun().digestOf(SmallFont), oracle);

    // A folder without write permission (for a user permissions bind).
    const std::string readOnly = dir.file("readonly");
    fs::create_directories(readOnly + "/quavrel");
    test::GiveToCheckingUser(dir.path().string());
    fs::permissions(readOnly + "/quavrel", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(test::RunAsCheckingUser([&]() -> std::string {
                  DigestCache cache([&] { return readOnly + "/quavrel/soundfont-digests"; });
                  const std::string digest = cache.digestOf(SmallFont);
                  if (digest != oracle) return "digest " + digest;
                  if (!Leftovers(readOnly + "/quavrel").empty()) return "a temporary was left";
                  return fs::exists(readOnly + "/quavrel/soundfont-digests") ? "the cache was written" : "";
              }),
              "");
}

struct LocationCase {
    const char* name;
    const char* xdgCacheHome;  // relative to the test folder when it does not start with '/'
    const char* expected;      // under the test folder
};

void PrintTo(const LocationCase& c, std::ostream* os) { *os << c.name; }

class DigestCacheLocation : public DigestCacheTest, public ::testing::WithParamInterface<LocationCase> {};

TEST_P(DigestCacheLocation, FollowsXdgCacheHomeElseHome) {
    const LocationCase& c = GetParam();
    std::string xdg = c.xdgCacheHome;
    if (xdg.starts_with("/")) xdg = dir.path().string() + xdg;
    test::ScopedEnv home("HOME", dir.file("home"));
    test::ScopedEnv cacheHome("XDG_CACHE_HOME", xdg);
    const std::string expected = dir.path().string() + c.expected;
    EXPECT_EQ(DigestCacheFile(), expected);
    DigestCache cache;
    EXPECT_EQ(cache.digestOf(SmallFont), Sha256sum(SmallFont));
    EXPECT_EQ(Lines(test::ReadFileBytes(expected)).size(), 2u) << expected;
}

INSTANTIATE_TEST_SUITE_P(Variables, DigestCacheLocation, ::testing::Values(
    LocationCase{"xdg_cache_home", "/xdg", "/xdg/quavrel/soundfont-digests"},
    LocationCase{"empty_uses_home", "", "/home/.cache/quavrel/soundfont-digests"},
    LocationCase{"relative_is_ignored", "relative/cache", "/home/.cache/quavrel/soundfont-digests"}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs that write at once (each its own cache object, as separate processes are) leave a
// whole file: the header and whole entries, no temporaries.
TEST_F(DigestCacheTest, WritersAtOnceLeaveAWholeFile) {
    const std::vector<std::string> fonts = {SmallFont, OtherFont};
    std::vector<std::thread> runs;
    std::vector<std::string> wrong(4);
    for (std::size_t r = 0; r < wrong.size(); ++r)
        runs.emplace_back([&, r] {
            // Asking for the fonts in turn makes every run move an entry up and write.
            for (int i = 0; i < 20; ++i) {
                const std::string& font = fonts[(r + i) % 2];
                const std::string digest = laterRun().digestOf(font);
                if (digest.size() != 64) wrong[r] = font + ": " + digest;
            }
        });
    for (std::thread& run : runs) run.join();
    EXPECT_EQ(wrong, std::vector<std::string>(4));
    const std::vector<std::string> lines = Lines(test::ReadFileBytes(cacheFile));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], Header);
    for (const std::string& font : fonts)
        EXPECT_TRUE(lines[1] == EntryFor(Sha256sum(font), font) || lines[2] == EntryFor(Sha256sum(font), font)) << font;
    EXPECT_EQ(Leftovers(fs::path(cacheFile).parent_path()), std::vector<std::string>());
}

}  // namespace
}  // namespace quavrel
