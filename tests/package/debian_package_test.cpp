// SPDX-License-Identifier: GPL-3.0-or-later
// The debian/ source package, built by dpkg-buildpackage from a clean copy of the sources
// (tests/package/build_debian_package.sh): its name and version, lintian's verdict, and the
// files it installs, which are the CPack package's.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "package_files.h"
#include "support/temp_dir.h"

namespace quavrel::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

class DebianPackage : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
#ifdef QUAVREL_DEBIAN_BUILD_REGISTERED
        dir_ = std::make_unique<TempDir>();
        if (std::getenv("QUAVREL_TEST_ENVIRONMENT") != nullptr) {
            out_ = QUAVREL_DEBIAN_PACKAGE_DIR;
            cpackRoot_ = QUAVREL_PACKAGE_DIR;
        } else {
            out_ = dir_->file("debian");
            cpackRoot_ = dir_->file("cpack");
            RunProgram({"bash", QUAVREL_SOURCE_DIR "/tests/package/build_debian_package.sh", QUAVREL_SOURCE_DIR, out_}, &log_);
            RunProgram({"cmake", "-DBINARY_DIR=" QUAVREL_BINARY_DIR, "-DOUT=" + cpackRoot_, "-P",
                        QUAVREL_SOURCE_DIR "/tests/package/build_package.cmake"},
                       &log_);
        }
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(out_, ec))
            if (entry.path().extension() == ".deb" && entry.path().filename().string().rfind("quavrel_", 0) == 0)
                deb_ = entry.path().string();
        for (const auto& entry : fs::directory_iterator(cpackRoot_ + "/out", ec))
            if (entry.path().extension() == ".deb") cpackDeb_ = entry.path().string();
#endif
    }
    static void TearDownTestSuite() { dir_.reset(); }

    void SetUp() override {
#ifndef QUAVREL_DEBIAN_BUILD_REGISTERED
        GTEST_SKIP() << "dpkg-buildpackage is not installed (scripts/setup installs dpkg-dev and debhelper)";
#endif
        ASSERT_FALSE(deb_.empty()) << "dpkg-buildpackage made no package in " << out_ << " (see its build.log)\n" << log_;
    }

    static inline std::unique_ptr<TempDir> dir_;
    static inline std::string out_, cpackRoot_, deb_, cpackDeb_, log_;
};

TEST_F(DebianPackage, IsVersionOneDashOneWithTheLibrariesItNeeds) {
    std::string arch;
    RunProgram({"dpkg", "--print-architecture"}, &arch, false);
    EXPECT_EQ(fs::path(deb_).filename().string(), "quavrel_1.0.0-1_" + arch.substr(0, arch.find('\n')) + ".deb");
    std::string fields;
    RunProgram({"dpkg-deb", "-f", deb_, "Version", "Depends", "Recommends"}, &fields, false);
    EXPECT_THAT(fields, HasSubstr("Version: 1.0.0-1\n"));
    EXPECT_THAT(fields, HasSubstr("libfluidsynth"));
    EXPECT_THAT(fields, HasSubstr("Recommends: bash-completion, fluid-soundfont-gm | timgm6mb-soundfont"));
}

// lintian -EvIL +pedantic: information lines are allowed, errors and warnings are not.
TEST_F(DebianPackage, LintianShowsNoErrorsOrWarnings) {
    const std::string report = ReadFileBytes(out_ + "/lintian.txt");
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_FALSE(line.rfind("E: ", 0) == 0 || line.rfind("W: ", 0) == 0) << line;
    }
    EXPECT_THAT(report, ::testing::Not(HasSubstr("lintian: command not found")));
}

// The same files as the CPack package; debhelper adds the Debian changelog and lintian's
// overrides.
TEST_F(DebianPackage, InstallsTheFilesOfTheCPackPackage) {
    ASSERT_FALSE(cpackDeb_.empty()) << "no CPack package in " << cpackRoot_;
    std::set<std::string> debian = PackageFiles(deb_);
    EXPECT_EQ(debian.erase("./usr/share/doc/quavrel/changelog.Debian.gz"), 1u);
    EXPECT_EQ(debian.erase("./usr/share/lintian/overrides/quavrel"), 1u);
    EXPECT_EQ(debian, PackageFiles(cpackDeb_));
    EXPECT_TRUE(debian.count("./usr/share/doc/quavrel/README.md.gz"));
    EXPECT_TRUE(debian.count("./usr/share/doc/quavrel/copyright"));
}

// Both packages installed into a throwaway root: every file the installation leaves there is
// one of the package's own (no maintainer script writes more), the menu entries are in place,
// and a purge leaves nothing of Quavrel.
TEST_F(DebianPackage, PurgeLeavesNothingInAThrowawayRoot) {
    ASSERT_FALSE(cpackDeb_.empty()) << "no CPack package in " << cpackRoot_;
    for (const std::string& deb : {deb_, cpackDeb_}) {
        SCOPED_TRACE(deb);
        TempDir root;
        std::string log;
        const InstallAndPurge result = InstallThenPurge(deb, root.file("root"), &log);
        EXPECT_EQ(result.installed, PackageFiles(deb)) << log;
        for (const char* entry : {"./usr/share/kio/servicemenus/quavrel-midi-files.desktop",
                                  "./usr/share/nemo/actions/quavrel-midi-folders.nemo_action",
                                  "./usr/share/file-manager/actions/quavrel-midi-files.desktop"})
            EXPECT_TRUE(result.installed.count(entry)) << entry;
        EXPECT_TRUE(result.leftAfterPurge.empty()) << ::testing::PrintToString(result.leftAfterPurge) << "\n" << log;
    }
}

}  // namespace
}  // namespace quavrel::test
