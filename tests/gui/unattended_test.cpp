// SPDX-License-Identifier: GPL-3.0-or-later
// Unattended runs of the installed program as a black box: each case prepares a home of its
// own, runs "quavrel /AUTOMATE ..." and checks the exit code, what stderr says, the outputs
// (read by FFmpeg) and that no temporary is left. Nobody answers anything: a run that
// waited for a person would hit the hang guard.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QMessageBox>
#include <QSettings>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/dialog_service.h"
#include "app/interrupt_notifier.h"
#include "gui_test_support.h"
#include "settings/store/settings_store.h"
#include "support/background_program.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace quavrel::test {
namespace {

namespace fs = std::filesystem;

// A home of its own: HOME and the XDG folders point into a temporary folder.
class Home {
public:
    std::string file(const std::string& name) const { return dir_.file(name); }
    std::string config() const { return file("home/.config"); }
    // Writes settings as the store keeps them (an INI file, group "Settings").
    void store(const std::vector<std::pair<QString, QVariant>>& values) const {
        QSettings ini(QString::fromStdString(config() + "/Tarnwick/Quavrel.conf"), QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("Settings"));
        for (const auto& [key, value] : values) ini.setValue(key, value);
        ini.endGroup();
        ini.sync();
    }
    // Settings with our own SoundFont and output folder, WAV, no update check.
    void storeUsual() const {
        WriteSoundFont(file("sine.sf2"));
        fs::create_directories(file("out"));
        store({{"soundfont", QString::fromStdString(file("sine.sf2"))},
               {"output", QString::fromStdString(file("out"))},
               {"codec", 3},
               {"jobs", 1},
               {"openfolder", 0},
               {"checkupdates", 0}});
    }
    // `env` with this home's folders and the given `variables` ("NAME=value" is set, "NAME"
    // is removed), then the program and `args`.
    std::vector<std::string> command(const std::vector<std::string>& variables, const std::vector<std::string>& args) const {
        fs::create_directories(file("home/run"));
        fs::permissions(file("home/run"), fs::perms::owner_all);
        std::vector<std::string> argv = {"/usr/bin/env", "-u", "DBUS_SESSION_BUS_ADDRESS"};
        for (const std::string& v : variables)
            if (v.find('=') == std::string::npos) argv.insert(argv.end(), {"-u", v});
        argv.insert(argv.end(), {"HOME=" + file("home"),
                                 "XDG_CONFIG_HOME=" + config(),
                                 "XDG_DATA_HOME=" + file("home/.local/share"),
                                 "XDG_CACHE_HOME=" + file("home/.cache"),
                                 "XDG_RUNTIME_DIR=" + file("home/run")});
        for (const std::string& v : variables)
            if (v.find('=') != std::string::npos) argv.push_back(v);
        argv.insert(argv.end(), {"timeout", "120", QUAVREL_APP_BINARY});
        argv.insert(argv.end(), args.begin(), args.end());
        return argv;
    }
    const TempDir& dir() const { return dir_; }

private:
    TempDir dir_;
};

// Our temporaries (".quavrel-...") anywhere under `folder`.
std::vector<std::string> Temporaries(const std::string& folder) {
    std::vector<std::string> found;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->path().filename().string().rfind(".quavrel-", 0) == 0) found.push_back(it->path().string());
    return found;
}

std::string CodecOf(const std::string& file) {
    std::string probe;
    if (RunProgram({"ffprobe", "-v", "error", "-show_entries", "stream=codec_name", "-of", "csv=p=0", file}, &probe) != 0)
        return "unreadable";
    return probe.substr(0, probe.find_first_of(",\n"));
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

struct UnattendedCase {
    const char* name;
    // Writes the settings and the inputs into the home.
    std::function<void(const Home&)> prepare;
    std::vector<std::string> env;   // extra environment: "NAME=value" set, "NAME" removed
    std::vector<std::string> args;  // after "/AUTOMATE"; names inside the home
    bool unprivileged = false;      // run as a user whom permissions bind (root is not)
    int exitCode = 0;
    std::vector<std::string> said;  // on stderr (paths inside the home written as "<home>")
    std::vector<std::pair<std::string, std::string>> outputs;  // file in the home, its codec
    std::string emptyFolder;        // a folder of the home that must stay empty
};

void PrintTo(const UnattendedCase& c, std::ostream* os) { *os << c.name; }

std::string InHome(const Home& home, std::string text) {
    const std::string mark = "<home>";
    for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark)) text.replace(at, mark.size(), home.file(""));
    // "<home>" stands for the folder with its trailing "/"; the file name follows.
    for (auto at = text.find("//"); at != std::string::npos; at = text.find("//")) text.erase(at, 1);
    return text;
}

class Unattended : public ::testing::TestWithParam<UnattendedCase> {};

TEST_P(Unattended, EndsByItselfAndSaysWhatBecameOfEachFile) {
    const UnattendedCase& c = GetParam();
    Home home;
    c.prepare(home);
    std::vector<std::string> args = {"/AUTOMATE"};
    for (const std::string& a : c.args) args.push_back(home.file(a));
    const std::vector<std::string> argv = home.command(c.env, args);

    int code = -1;
    std::string said;
    if (c.unprivileged) {
        // The folders become the throwaway user's; the read-only one stays read-only for it.
        const std::string ro = home.file("out");
        GiveToCheckingUser(home.dir().path());
        fs::permissions(ro, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
        const std::string result = home.file("result.txt");
        const std::string failure = RunAsCheckingUser([&]() -> std::string {
            std::string output;
            const int exit = RunProgram(argv, &output, true);
            WriteFileBytes(result, std::to_string(exit) + "\n" + output);
            return {};
        });
        ASSERT_EQ(failure, "");
        const std::string written = ReadFileBytes(result);
        code = std::stoi(written.substr(0, written.find('\n')));
        said = written.substr(written.find('\n') + 1);
    } else {
        code = RunProgram(argv, &said, true);
    }

    EXPECT_EQ(code, c.exitCode) << said;
    for (const std::string& text : c.said)
        EXPECT_NE(said.find(InHome(home, text)), std::string::npos) << "missing: " << InHome(home, text) << "\n" << said;
    for (const auto& [file, codec] : c.outputs) EXPECT_EQ(CodecOf(home.file(file)), codec) << file;
    if (!c.emptyFolder.empty()) {
        EXPECT_TRUE(fs::is_empty(home.file(c.emptyFolder))) << c.emptyFolder;
    }
    EXPECT_EQ(Temporaries(home.file("")), std::vector<std::string>{});
    // Said once, not once per file or per question.
    EXPECT_LE(Occurrences(said, "The preview is unavailable"), 1u) << said;
}

void Song(const Home& home, const std::string& name) { WriteMidiFile(home.file(name), 1); }

INSTANTIATE_TEST_SUITE_P(
    Cases, Unattended,
    ::testing::Values(
        // No sound card: the engine starts without one, says so once, and converts.
        UnattendedCase{"NoAudioDevice",
                       [](const Home& h) {
                           h.storeUsual();
                           Song(h, "song.mid");
                       },
                       {"SDL_AUDIODRIVER=no-such-driver"},
                       {"song.mid"},
                       false,
                       0,
                       {"The preview is unavailable: Error initializing audio! (Error code: 3)",
                        "Converted: <home>/song.mid", "Failed to convert 0 file(s)."},
                       {{"out/song.wav", "pcm_s16le"}},
                       ""},
        // A server: neither a display nor a sound card, and no platform chosen.
        UnattendedCase{"NoDisplayNoAudioDevice",
                       [](const Home& h) {
                           h.storeUsual();
                           Song(h, "song.mid");
                       },
                       {"SDL_AUDIODRIVER=no-such-driver", "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"},
                       {"song.mid"},
                       false,
                       0,
                       {"The preview is unavailable", "Converted: <home>/song.mid"},
                       {{"out/song.wav", "pcm_s16le"}},
                       ""},
        // A new home: no settings, no Music folder. The default folder is made and said.
        UnattendedCase{"NewHome",
                       [](const Home& h) {
                           fs::create_directories(h.file("home"));
                           Song(h, "song.mid");
                       },
                       {"SDL_AUDIODRIVER=dummy"},
                       {"song.mid"},
                       false,
                       0,
                       {"created the output folder <home>/home/Music", "Converted: <home>/song.mid"},
                       {{"home/Music/song.mp3", "mp3"}},
                       ""},
        // A folder nobody may write into: both files fail, named with the cause and the fix,
        // and the summary counts them.
        UnattendedCase{"ReadOnlyFolder",
                       [](const Home& h) {
                           h.storeUsual();
                           Song(h, "a.mid");
                           Song(h, "b.mid");
                       },
                       {"SDL_AUDIODRIVER=dummy"},
                       {"a.mid", "b.mid"},
                       true,
                       0,
                       {"Conversion failed for: <home>/a.mid: Cannot create a file in the folder of <home>/out/a.wav",
                        "Conversion failed for: <home>/b.mid", "Choose another output folder", "Processed 2 file(s).",
                        "Failed to convert 2 file(s)."},
                       {},
                       "out"},
        // A broken file beside a good one: named as skipped, the good one converts.
        UnattendedCase{"BrokenFile",
                       [](const Home& h) {
                           h.storeUsual();
                           Song(h, "song.mid");
                           WriteFileBytes(h.file("broken.mid"), "this is no MIDI file");
                       },
                       {"SDL_AUDIODRIVER=dummy"},
                       {"broken.mid", "song.mid"},
                       false,
                       0,
                       {"<home>/broken.mid: skipped, could not be read as MIDI", "Converted: <home>/song.mid"},
                       {{"out/song.wav", "pcm_s16le"}},
                       ""},
        // Only broken files: nothing to convert, said, and the exit code says so.
        UnattendedCase{"OnlyBrokenFiles",
                       [](const Home& h) {
                           h.storeUsual();
                           WriteFileBytes(h.file("broken.mid"), "this is no MIDI file");
                       },
                       {"SDL_AUDIODRIVER=dummy"},
                       {"broken.mid", "missing.mid"},
                       false,
                       1,
                       {"<home>/broken.mid: skipped, could not be read as MIDI",
                        "<home>/missing.mid: skipped, could not be read as MIDI"},
                       {},
                       "out"}),
    [](const auto& info) { return std::string(info.param.name); });

// A message box of an unattended run is up (said on stderr) when SIGTERM arrives: the run
// ends with the interrupt's code instead of the box's answer (the box would close itself
// later, and the run end with 1).
struct BoxCase {
    const char* name;
    std::function<void(const Home&)> prepare;
    const char* text;  // the box's text, as stderr says it
};

void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

class SignalWhileABoxIsUp : public ::testing::TestWithParam<BoxCase> {};

TEST_P(SignalWhileABoxIsUp, EndsTheRunWithTheInterruptCode) {
    const BoxCase& c = GetParam();
    Home home;
    c.prepare(home);
    Song(home, "song.mid");
    const std::vector<std::string> argv =
        home.command({"SDL_AUDIODRIVER=dummy"}, {"/AUTOMATE", home.file("song.mid")});
    const std::string log = home.file("log.txt");
    BackgroundProgram run(argv, log);
    ASSERT_TRUE(BackgroundProgram::WaitFor([&] { return ReadFileBytes(log).find(c.text) != std::string::npos; }))
        << ReadFileBytes(log);
    run.signal(SIGTERM);
    EXPECT_EQ(run.exitCode(std::chrono::seconds(60)), InterruptedExitCode) << ReadFileBytes(log);
    EXPECT_EQ(Temporaries(home.file("")), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, SignalWhileABoxIsUp,
    ::testing::Values(
        // A refusal of Convert: the SoundFont named in the settings does not exist.
        BoxCase{"ConvertRefusal",
                [](const Home& h) {
                    h.storeUsual();
                    h.store({{"soundfont", QString::fromStdString(h.file("no-such.sf2"))}});
                },
                "Selected SoundFont does not exists!"},
        // A box of the start-up, while the window is made: a stored value out of range.
        BoxCase{"StartUpMessage",
                [](const Home& h) {
                    h.storeUsual();
                    h.store({{"oggquality", 99}});
                },
                "oggquality"}),
    [](const auto& info) { return std::string(info.param.name); });

// --help and --version need no display (no platform is given, none is there) and go to stdout.
struct InformationCase {
    const char* argument;
    std::vector<std::string> shown;
};

void PrintTo(const InformationCase& c, std::ostream* os) { *os << c.argument; }

class Information : public ::testing::TestWithParam<InformationCase> {};

TEST_P(Information, PrintsToStdoutWithoutADisplay) {
    Home home;
    std::vector<std::string> argv = home.command({"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"},
                                                 {GetParam().argument});
    std::string out;
    EXPECT_EQ(RunProgram(argv, &out), 0) << out;
    for (const std::string& text : GetParam().shown) {
        const std::string expected = InHome(home, text);
        EXPECT_NE(out.find(expected), std::string::npos) << "missing: " << expected << "\n" << out;
    }
}

INSTANTIATE_TEST_SUITE_P(Arguments, Information,
                         ::testing::Values(InformationCase{"--help",
                                                           {"/AUTOMATE", "Exit status:", "  1    ", "  130  ",
                                                            "Settings live in <home>/home/.config/Tarnwick/Quavrel.conf"}},
                                           InformationCase{"--version", {"quavrel " QUAVREL_VERSION "\n"}}),
                         [](const auto& info) {
                             return std::string(info.param.argument).substr(2);
                         });

// The real boxes of an unattended run: each shows the time it has left and, unanswered,
// closes with OK, No or No to All; an interrupt closes it at once, unanswered too.
struct BoxAnswerCase {
    const char* name;
    MsgButtons buttons;
    bool interrupt;  // closed by CloseUnattendedBoxes instead of its time running out
    MsgResult answer;
    const char* shown;  // part of the box's countdown text
};

void PrintTo(const BoxAnswerCase& c, std::ostream* os) { *os << c.name; }

class UnattendedBox : public ::testing::TestWithParam<BoxAnswerCase> {};

TEST_P(UnattendedBox, ClosesByItselfUnanswered) {
    const BoxAnswerCase& c = GetParam();
    SetUnattended(true, c.interrupt ? 3600 : 1);
    QString countdown;
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !countdown.isEmpty()) return;
        countdown = box->informativeText();
        if (c.interrupt) CloseUnattendedBoxes();
    });
    look.start();
    const MsgResult answer = Dialogs().message(nullptr, MsgIcon::Warning, "Caption", "Text", c.buttons);
    SetUnattended(false);
    EXPECT_EQ(answer, c.answer);
    EXPECT_TRUE(countdown.contains("closes by itself in")) << countdown.toStdString();
    EXPECT_TRUE(countdown.contains(c.shown)) << countdown.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Answers, UnattendedBox,
    ::testing::Values(BoxAnswerCase{"Message", MsgButtons::Ok, false, MsgResult::Ok, "in 1 second(s)."},
                      BoxAnswerCase{"Question", MsgButtons::YesNo, false, MsgResult::No, "the answer is No."},
                      BoxAnswerCase{"QuestionForAll", MsgButtons::YesNoAll, false, MsgResult::NoToAll, "No to All"},
                      BoxAnswerCase{"Interrupted", MsgButtons::YesNo, true, MsgResult::No, "in 3600 second(s)."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quavrel::test
