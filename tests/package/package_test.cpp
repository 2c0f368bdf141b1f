// SPDX-License-Identifier: GPL-3.0-or-later
// The Debian package of this build: its files, its control data, lintian's verdict, and the
// manual pages and completion it carries set against the programs' own --help.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "cli/exit_codes.h"
#include "package_files.h"
#include "support/temp_dir.h"
#include "writers/writer.h"

namespace quavrel::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

bool IsNameCharacter(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; }

// Every "--name" (or "\-\-name" in man(7) markup) in `text`.
std::set<std::string> LongOptions(std::string text) {
    for (std::size_t at = 0; (at = text.find("\\-", at)) != std::string::npos; ++at) text.replace(at, 2, "-");
    std::set<std::string> names;
    for (std::size_t at = 0; (at = text.find("--", at)) != std::string::npos;) {
        std::size_t end = at + 2;
        while (end < text.size() && IsNameCharacter(text[end])) ++end;
        if (end > at + 2 && text[at + 2] != '-') names.insert(text.substr(at + 2, end - at - 2));
        at = end;
    }
    return names;
}

std::string Output(const std::vector<std::string>& argv, int* exitCode = nullptr, bool withStderr = true) {
    std::string out;
    const int code = RunProgram(argv, &out, withStderr);
    if (exitCode) *exitCode = code;
    return out;
}

// One package for every test: ctest builds and unpacks it once (the package_build fixture,
// tests/package/build_package.cmake); a test run on its own, outside ctest, makes its own.
class Package : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = std::make_unique<TempDir>();  // the tests' own files
        if (std::getenv("QUAVREL_TEST_ENVIRONMENT") != nullptr) {
            root_ = QUAVREL_PACKAGE_DIR;
        } else {
            root_ = dir_->file("package");
            buildLog_ = Output({"cmake", "-DBINARY_DIR=" QUAVREL_BINARY_DIR, "-DOUT=" + root_, "-P",
                                QUAVREL_SOURCE_DIR "/tests/package/build_package.cmake"});
        }
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(root_ + "/out", ec))
            if (entry.path().extension() == ".deb") deb_ = entry.path().string();
    }
    static void TearDownTestSuite() { dir_.reset(); }

    void SetUp() override {
        ASSERT_FALSE(deb_.empty()) << "no package in " << root_ << " (cpack and dpkg-dev are needed):\n" << buildLog_;
    }

    static std::string installed(const std::string& path) { return root_ + "/root" + path; }

    static inline std::unique_ptr<TempDir> dir_;
    static inline std::string root_;
    static inline std::string deb_;
    static inline std::string buildLog_;
};

TEST_F(Package, IsNamedForItsVersionAndArchitecture) {
    const std::string arch = Output({"dpkg", "--print-architecture"}, nullptr, false);
    EXPECT_EQ(fs::path(deb_).filename().string(),
              std::string("quavrel_") + QUAVREL_VERSION_TEXT + "_" + arch.substr(0, arch.find('\n')) + ".deb");
    const std::string fields = Output({"dpkg-deb", "-f", deb_, "Package", "Version", "Section", "Depends"}, nullptr, false);
    EXPECT_THAT(fields, HasSubstr("Package: quavrel\n"));
    EXPECT_THAT(fields, HasSubstr(std::string("Version: ") + QUAVREL_VERSION_TEXT + "\n"));
    EXPECT_THAT(fields, HasSubstr("Section: sound\n"));
    // dpkg-shlibdeps found the libraries the programs need.
    EXPECT_THAT(fields, HasSubstr("libfluidsynth"));
    EXPECT_THAT(fields, HasSubstr("libqt6widgets6"));
}

TEST_F(Package, HoldsTheProgramsAndTheirFilesUnderUsr) {
    const std::string list = Output({"dpkg-deb", "-c", deb_}, nullptr, false);
    for (const char* path : {"./usr/bin/quavrel", "./usr/bin/quavrel-convert", "./usr/bin/quavrel-shell",
                             "./usr/share/applications/example.tarnwick.Quavrel.desktop",
                             "./usr/share/icons/hicolor/scalable/apps/quavrel.svg",
                             "./usr/share/quavrel/quavrel.html",
                             "./usr/share/quavrel/translations/quavrel_de.qm",
                             "./usr/share/quavrel/translations/quavrel_fr.qm",
                             "./usr/share/metainfo/example.tarnwick.Quavrel.metainfo.xml",
                             "./usr/share/man/man1/quavrel.1.gz", "./usr/share/man/man1/quavrel-convert.1.gz",
                             "./usr/share/man/man1/quavrel-shell.1.gz",
                             "./usr/share/bash-completion/completions/quavrel-convert",
                             "./usr/share/doc/quavrel/copyright", "./usr/share/doc/quavrel/changelog.gz",
                             "./usr/share/doc/quavrel/README.md.gz",
                             "./usr/share/kio/servicemenus/quavrel-midi-files.desktop",
                             "./usr/share/kio/servicemenus/quavrel-midi-folders.desktop",
                             "./usr/share/nemo/actions/quavrel-midi-files.nemo_action",
                             "./usr/share/nemo/actions/quavrel-midi-folders.nemo_action",
                             "./usr/share/file-manager/actions/quavrel-midi-files.desktop",
                             "./usr/share/file-manager/actions/quavrel-midi-folders.desktop"}) {
        EXPECT_THAT(list, HasSubstr(std::string(path) + "\n")) << path;
    }
    // Nothing outside /usr, and nothing of the build (tests, benchmarks, static libraries).
    std::istringstream lines(list);
    for (std::string line; std::getline(lines, line);) {
        const std::string path = line.substr(line.find("./"));
        EXPECT_TRUE(path == "./" || path.rfind("./usr/", 0) == 0) << path;
        EXPECT_EQ(path.find("test"), std::string::npos) << path;
        EXPECT_FALSE(path.ends_with(".a")) << path;
    }
}

// The package owns every system-wide entry: quavrel-shell writes exactly these files under a
// prefix, so that nothing it could put there is left behind when the package goes.
TEST_F(Package, OwnsEverySystemWideMenuEntry) {
    const std::set<std::string> files = PackageFiles(deb_);
    const std::string prefix = dir_->file("prefix");
    std::string out;
    ASSERT_EQ(RunProgram({QUAVREL_SHELL_BIN, "register", "--prefix", prefix}, &out, true), 0) << out;
    std::set<std::string> written;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("registered: ", 0) != 0) continue;
        const std::string path = line.substr(12);
        ASSERT_EQ(path.rfind(prefix + "/share/", 0), 0u) << path;
        written.insert("./usr" + path.substr(prefix.size()));
    }
    EXPECT_EQ(written.size(), 6u) << out;
    std::set<std::string> owned;
    for (const std::string& file : files) {
        for (const char* folder : {"./usr/share/kio/", "./usr/share/nemo/", "./usr/share/file-manager/", "./usr/etc/", "./etc/"})
            if (file.rfind(folder, 0) == 0) owned.insert(file);
    }
    EXPECT_EQ(written, owned);
    // The package's entries call the installed quavrel-shell and carry the class id.
    const std::string menu = ReadFileBytes(installed("/usr/share/kio/servicemenus/quavrel-midi-files.desktop"));
    EXPECT_THAT(menu, HasSubstr("/bin/quavrel-shell invoke -- %F"));
    EXPECT_THAT(menu, HasSubstr("{1E60487E-F8A2-43EA-94B7-CBB815199647}"));
    // No maintainer script writes anything at installation either.
    std::string control;
    RunProgram({"dpkg-deb", "-I", deb_}, &control, false);
    for (const char* script : {"postinst", "preinst"}) EXPECT_THAT(control, ::testing::Not(HasSubstr(script)));
}

TEST_F(Package, DescriptionNamesEveryFormatAndTheMenuItem) {
    const std::string fields = Output({"dpkg-deb", "-f", deb_, "Description", "Recommends"}, nullptr, false);
    // The quotes around the menu item survive into the control file.
    EXPECT_THAT(fields, HasSubstr("quavrel-shell, which adds \"Convert MIDI Files To...\" to"));
    for (const char* format : {"MP3", "WMA", "Ogg Vorbis", "WAV", "AMR", "FLAC", "APE", "Opus", "AAC (.m4a)"})
        EXPECT_THAT(fields, HasSubstr(format)) << format;
    EXPECT_THAT(fields, HasSubstr("bash-completion"));
    EXPECT_THAT(fields, HasSubstr("fluid-soundfont-gm"));
}

TEST_F(Package, IsBuiltWithDebiansHardeningFlags) {
    std::istringstream report(Output({"lintian", "-EvIL", "+pedantic", deb_}));
    for (std::string line; std::getline(report, line);) {
        if (line.find("hardening-") == std::string::npos) continue;
#ifdef QUAVREL_SANITIZED
        // AddressSanitizer checks the libc calls itself, in place of glibc's fortified ones.
        if (line.find("hardening-no-fortify-functions") != std::string::npos) continue;
#endif
        ADD_FAILURE() << line;
    }
}

TEST_F(Package, LintianFindsNoErrors) {
    int code = 0;
    const std::string report = Output({"lintian", "--fail-on", "error", deb_}, &code);
    EXPECT_EQ(code, 0) << "lintian (scripts/setup installs it):\n" << report;
    EXPECT_THAT(report, ::testing::Not(HasSubstr("E: "))) << report;
}

TEST_F(Package, MetadataPassesTheDesktopsValidators) {
    int code = 0;
    std::string report = Output({"appstreamcli", "validate", "--no-net",
                              installed("/usr/share/metainfo/example.tarnwick.Quavrel.metainfo.xml")},
                             &code);
    EXPECT_EQ(code, 0) << "appstreamcli:\n" << report;
    EXPECT_THAT(report, ::testing::Not(HasSubstr("W: "))) << report;
    // The networked check too: the metadata names no address that could be unreachable.
    report = Output({"appstreamcli", "validate", installed("/usr/share/metainfo/example.tarnwick.Quavrel.metainfo.xml")},
                    &code);
    EXPECT_EQ(code, 0) << "appstreamcli:\n" << report;
    EXPECT_THAT(report, ::testing::Not(HasSubstr("W: "))) << report;
    EXPECT_TRUE(fs::is_regular_file(installed("/usr/share/quavrel/screenshots/main-window.png")));
    report = Output({"desktop-file-validate", installed("/usr/share/applications/example.tarnwick.Quavrel.desktop")}, &code);
    EXPECT_EQ(code, 0) << "desktop-file-validate:\n" << report;
    EXPECT_THAT(report, IsEmpty());
}

// Every program states its licence, as the copyright file does.
TEST_F(Package, EveryProgramSaysItsLicence) {
    for (const char* program : {QUAVREL_APP_BIN, QUAVREL_CONVERT_BIN, QUAVREL_SHELL_BIN}) {
        SCOPED_TRACE(program);
        int code = -1;
        const std::string out = Output({program, "--version"}, &code, false);
        EXPECT_EQ(code, 0);
        EXPECT_THAT(out, ::testing::StartsWith(fs::path(program).filename().string() + " " + QUAVREL_VERSION_TEXT + "\n"));
        EXPECT_THAT(out, HasSubstr("License GPL-3.0-or-later"));
        EXPECT_THAT(out, HasSubstr("NO WARRANTY"));
    }
    const std::string copyright = ReadFileBytes(installed("/usr/share/doc/quavrel/copyright"));
    EXPECT_THAT(copyright, ::testing::StartsWith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"));
    EXPECT_THAT(copyright, HasSubstr("Files: *\nCopyright: 2026-2027 Tarnwick\nLicense: GPL-3+\n"));
    EXPECT_THAT(copyright, HasSubstr("/usr/share/common-licenses/GPL-3"));
    EXPECT_THAT(copyright, HasSubstr("Files: tests/data/midi-edge/jazzsoft__*"));
    EXPECT_THAT(copyright, HasSubstr("License: Expat\n"));
}

// The menu entry is named after the AppStream id, which the metadata's launchable names, and
// carries the German and French texts.
TEST_F(Package, MenuEntryIsNamedAfterTheAppStreamIdAndTranslated) {
    const std::string metainfo = ReadFileBytes(installed("/usr/share/metainfo/example.tarnwick.Quavrel.metainfo.xml"));
    EXPECT_THAT(metainfo, HasSubstr("<id>example.tarnwick.Quavrel</id>"));
    EXPECT_THAT(metainfo, HasSubstr("<launchable type=\"desktop-id\">example.tarnwick.Quavrel.desktop</launchable>"));
    EXPECT_THAT(metainfo, HasSubstr("<project_license>GPL-3.0-or-later</project_license>"));
    const std::string entry = ReadFileBytes(installed("/usr/share/applications/example.tarnwick.Quavrel.desktop"));
    for (const char* key : {"Name[de]=", "Name[fr]=", "GenericName[de]=", "GenericName[fr]=", "Comment[de]=MIDI-Dateien",
                            "Comment[fr]=Convertir des fichiers MIDI"}) {
        EXPECT_THAT(entry, HasSubstr(std::string("\n") + key)) << key;
    }
    EXPECT_FALSE(fs::exists(installed("/usr/share/applications/quavrel.desktop")));
}

// The manual page lists exactly the options --help lists, and groff reads it without a warning.
TEST_F(Package, ConverterManualPageMatchesItsHelp) {
    const std::string page = Output({"gzip", "-dc", installed("/usr/share/man/man1/quavrel-convert.1.gz")}, nullptr, false);
    const std::string help = Output({QUAVREL_CONVERT_BIN, "--help"}, nullptr, false);
    ASSERT_THAT(help, HasSubstr("--output"));
    EXPECT_EQ(LongOptions(page), LongOptions(help));
    EXPECT_THAT(page, HasSubstr(".TH QUAVREL-CONVERT 1"));
    const std::string exitStatus = page.substr(page.find(".SH EXIT STATUS"));
    for (const cli::ExitCodeHelp& exit : cli::ExitCodes)
        EXPECT_THAT(exitStatus, HasSubstr(".B " + std::to_string(exit.code) + "\n")) << exit.code;
}

// Every page has its ENVIRONMENT and EXIT STATUS sections, and quavrel(1) lists every output
// format of the writers' table, as the format box does.
TEST_F(Package, ManualPagesListEveryFormatTheirEnvironmentAndExitStatus) {
    struct Case {
        const char* page;
        std::vector<std::string> mentions;
    };
    std::vector<std::string> formats;
    for (const WriterClass* format : WriterClasses) {
        std::string box = format->boxText;
        for (std::size_t at = 0; (at = box.find('-', at)) != std::string::npos; at += 2) box.replace(at, 1, "\\-");
        formats.push_back(box);
        formats.push_back(std::string("Writes .") + format->extension + " files.");
    }
    std::vector<std::string> formatNames;
    for (const WriterClass* format : WriterClasses) formatNames.push_back(format->extension);
    const Case cases[] = {
        {"quavrel", formats},
        {"quavrel-convert", formatNames},
        {"quavrel-shell", {"XDG_DATA_HOME", "PATH"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        const std::string page =
            Output({"gzip", "-dc", installed(std::string("/usr/share/man/man1/") + c.page + ".1.gz")}, nullptr, false);
        for (const std::string& mention : c.mentions) EXPECT_THAT(page, HasSubstr(mention));
        EXPECT_THAT(page, HasSubstr("\n.SH ENVIRONMENT\n"));
        EXPECT_THAT(page, HasSubstr("\n.SH EXIT STATUS\n.TP\n.B 0\n"));
    }
    const std::string desktop = Output({"gzip", "-dc", installed("/usr/share/man/man1/quavrel.1.gz")}, nullptr, false);
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_MUSIC_DIR", "SDL_AUDIODRIVER"}) EXPECT_THAT(desktop, HasSubstr(variable));
    const std::string convert = Output({"gzip", "-dc", installed("/usr/share/man/man1/quavrel-convert.1.gz")}, nullptr, false);
    EXPECT_THAT(convert, HasSubstr("TERM=dumb"));
}

TEST_F(Package, ShellManualPageListsItsCommands) {
    const std::string page = Output({"gzip", "-dc", installed("/usr/share/man/man1/quavrel-shell.1.gz")}, nullptr, false);
    const std::string help = Output({QUAVREL_SHELL_BIN, "--help"}, nullptr, false);
    for (const char* command : {"register", "unregister", "invoke", "menu"}) {
        EXPECT_THAT(help, HasSubstr(std::string("  ") + command + " ")) << command;
        EXPECT_THAT(page, HasSubstr(std::string(".B ") + command + " ")) << command;
    }
    EXPECT_EQ(LongOptions(page), LongOptions(help));
}

TEST_F(Package, ManualPagesRenderWithoutWarnings) {
    for (const char* name : {"quavrel", "quavrel-convert", "quavrel-shell"}) {
        SCOPED_TRACE(name);
        const std::string source = dir_->file(std::string(name) + ".1");
        WriteFileBytes(source, Output({"gzip", "-dc", installed(std::string("/usr/share/man/man1/") + name + ".1.gz")},
                                   nullptr, false));
        int code = 0;
        // -ww: every warning; -z: no output, only the diagnostics.
        const std::string warnings = Output({"groff", "-man", "-Tutf8", "-ww", "-z", source}, &code);
        EXPECT_EQ(code, 0) << "groff (groff-base):\n" << warnings;
        EXPECT_THAT(warnings, IsEmpty());
        // man marks bold and underline by overstriking (a character, a backspace, another).
        std::string shown = Output({"man", "-l", "-Tutf8", source}, &code, false);
        for (std::size_t at = 0; (at = shown.find('\b', at)) != std::string::npos;) shown.erase(at - (at > 0), 1 + (at > 0));
        EXPECT_THAT(shown, HasSubstr("SYNOPSIS"));
    }
}

// bash itself runs the completion: options, listed values, and MIDI files for plain words, in
// any letter case and with blanks in their names.
TEST_F(Package, CompletionOffersOptionsValuesAndMidiFiles) {
    const std::string script = installed("/usr/share/bash-completion/completions/quavrel-convert");
    fs::create_directories(dir_->file("songs/sub"));
    for (const char* name : {"a.mid", "notes.txt", "my song.mid", "Loud.MID", "x.Mid", "y.KaR", "z.midi.txt"})
        WriteFileBytes(dir_->file(std::string("songs/") + name), "x");
    struct Case {
        const char* words;  // the command line so far; the last word is completed
        const char* offered;  // sorted (C locale), each followed by "|"
    };
    const Case cases[] = {
        {"quavrel-convert --for", "--format|"},
        {"quavrel-convert --format f", "flac|"},
        {"quavrel-convert --mp3-mode jo", "joint|"},
        {"quavrel-convert so", "songs|"},
        {"quavrel-convert songs/", "songs/Loud.MID|songs/a.mid|songs/my song.mid|songs/sub|songs/x.Mid|songs/y.KaR|"},
        {"quavrel-convert songs/my", "songs/my song.mid|"},
        {"quavrel-convert -rkq songs/L", "songs/Loud.MID|"},
        {"quavrel-convert --soundfont songs/n", "songs/notes.txt|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        const std::string program = "shopt -s extglob; source '" + script + "'; COMP_WORDS=(" + c.words +
                                    "); COMP_CWORD=$((${#COMP_WORDS[@]}-1)); _quavrel_convert; "
                                    "printf '%s\\n' \"${COMPREPLY[@]}\" | LC_ALL=C sort | tr '\\n' '|'";
        int code = 0;
        const std::string offered = Output({"bash", "-c", "cd '" + dir_->path().string() + "' && " + program}, &code);
        EXPECT_EQ(code, 0) << offered;
        EXPECT_EQ(offered, c.offered);
    }
}

}  // namespace
}  // namespace quavrel::test
