// SPDX-License-Identifier: GPL-3.0-or-later
// quavrel-shell register / unregister into a private home (and a prefix): the entries are there
// and well formed, twice gives the same, removal takes exactly ours, failures say so.
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QSettings>
#include <QString>
#include <filesystem>
#include <map>

#include "shell_test_support.h"
#include "shellext/handler/shell_texts.h"
#include "shellext/registration/entry_quoting.h"
#include "shellext/registration/entry_texts.h"
#include "support/shell_sandbox.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace quavrel::test {
namespace {

namespace fs = std::filesystem;
using quavrel::shell::kClassId;
using quavrel::shell::kFileItemText;
using quavrel::shell::kFolderItemText;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

const std::string kKdeFiles = "data/kio/servicemenus/quavrel-midi-files.desktop";
const std::string kKdeFolders = "data/kio/servicemenus/quavrel-midi-folders.desktop";
const std::string kNautilusScript = "data/nautilus/scripts/Convert MIDI Files To...";
const std::string kNemoFiles = "data/nemo/actions/quavrel-midi-files.nemo_action";
const std::string kNemoFolders = "data/nemo/actions/quavrel-midi-folders.nemo_action";
const std::string kActionFiles = "data/file-manager/actions/quavrel-midi-files.desktop";
const std::string kActionFolders = "data/file-manager/actions/quavrel-midi-folders.desktop";
// Where earlier versions put a hidden "Open With" application entry.
const std::string kFormerApplication = "data/applications/quavrel-shell.desktop";
const std::string kThunar = "config/Thunar/uca.xml";

const std::string kForeignThunarList =
    "<?xml encoding=\"UTF-8\" version=\"1.0\"?>\n"
    "<actions>\n"
    "<action>\n"
    "\t<icon>utilities-terminal</icon>\n"
    "\t<name>Open Terminal Here</name>\n"
    "\t<unique-id>1589446226438537-1</unique-id>\n"
    "\t<command>exo-open --working-directory %f --launch TerminalEmulator</command>\n"
    "\t<description>Example for a custom action</description>\n"
    "\t<patterns>*</patterns>\n"
    "\t<startup-notify/>\n"
    "\t<directories/>\n"
    "</action>\n"
    "</actions>\n";

// Group -> key -> value of a key file, with the key-file escapes undone.
using KeyFile = std::map<std::string, std::map<std::string, std::string>>;

KeyFile ParseKeyFile(const std::string& text) {
    KeyFile groups;
    std::string group;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty() || line[0] == '#') continue;
        if (line.front() == '[' && line.back() == ']') {
            group = line.substr(1, line.size() - 2);
            continue;
        }
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string value;
        const std::string raw = line.substr(eq + 1);
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] != '\\' || i + 1 == raw.size()) {
                value += raw[i];
                continue;
            }
            const char c = raw[++i];
            value += c == 's' ? ' ' : c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
        }
        groups[group][line.substr(0, eq)] = value;
    }
    return groups;
}

std::string XmlText(const std::string& text) {
    std::string out = text;
    for (const auto& [entity, value] : {std::pair<std::string, std::string>{"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}}) {
        for (std::size_t at = out.find(entity); at != std::string::npos; at = out.find(entity, at + 1)) {
            out.replace(at, entity.size(), value);
        }
    }
    return out;
}

// The command of the first action in a Thunar list whose unique-id ends with `idSuffix`.
std::string ThunarCommand(const std::string& list, const std::string& idSuffix) {
    const std::size_t id = list.find(idSuffix + "</unique-id>");
    if (id == std::string::npos) return "";
    const std::size_t begin = list.find("<command>", id) + 9;
    return XmlText(list.substr(begin, list.find("</command>", begin) - begin));
}

using Registration = ShellSandbox;

TEST_F(Registration, WritesWellFormedEntriesForEveryFileManager) {
    const auto result = RunShell({"register"}, env_);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string shell = ShellExecutable();

    for (const std::string& file : {kKdeFiles, kKdeFolders, kNautilusScript, kNemoFiles, kNemoFolders, kActionFiles, kActionFolders}) {
        EXPECT_THAT(read(file), HasSubstr(kClassId)) << file;
    }
    // Dolphin trusts service menus in a user's folder only when they are executable.
    EXPECT_EQ(ModeOf(path(kKdeFiles)), 0755u);
    EXPECT_EQ(ModeOf(path(kNautilusScript)), 0755u);

    const std::string desktopExec = quavrel::shell::DesktopExecArgument(shell) + " invoke -- %F";
    for (const auto& [file, mime, text] : {std::tuple{kKdeFiles, "audio/midi;", kFileItemText},
                                           std::tuple{kKdeFolders, "inode/directory;", kFolderItemText}}) {
        KeyFile entry = ParseKeyFile(read(file));
        EXPECT_EQ(entry["Desktop Entry"]["Type"], "Service") << file;
        EXPECT_THAT(entry["Desktop Entry"]["MimeType"], HasSubstr(mime)) << file;
        EXPECT_EQ(entry["Desktop Entry"]["Name"], "Quavrel") << file;
        EXPECT_EQ(entry["Desktop Action quavrelConvert"]["Name"], text) << file;
        EXPECT_EQ(entry["Desktop Action quavrelConvert"]["Exec"], desktopExec) << file;
    }

    for (const auto& [file, extensions, text] : {std::tuple{kNemoFiles, ".mid;.midi;.kar;.rmi;.rmid;", kFileItemText},
                                                 std::tuple{kNemoFolders, "dir;", kFolderItemText}}) {
        KeyFile action = ParseKeyFile(read(file));
        EXPECT_EQ(action["Nemo Action"]["Name"], text) << file;
        EXPECT_EQ(action["Nemo Action"]["Extensions"], extensions) << file;
        EXPECT_EQ(action["Nemo Action"]["Selection"], "notnone") << file;
        EXPECT_EQ(action["Nemo Action"]["Exec"], quavrel::shell::ShellQuote(shell) + " invoke -- %U") << file;
    }

    // Caja and PCManFM(-Qt): a file-manager action whose profile filters by kind.
    for (const auto& [file, mime, text] : {std::tuple{kActionFiles, "all/allfiles;", kFileItemText},
                                           std::tuple{kActionFolders, "inode/directory;", kFolderItemText}}) {
        KeyFile action = ParseKeyFile(read(file));
        EXPECT_EQ(action["Desktop Entry"]["Type"], "Action") << file;
        EXPECT_EQ(action["Desktop Entry"]["Name"], text) << file;
        EXPECT_EQ(action["Desktop Entry"]["Profiles"], "quavrelConvert;") << file;
        EXPECT_EQ(action["X-Action-Profile quavrelConvert"]["MimeTypes"], mime) << file;
        EXPECT_EQ(action["X-Action-Profile quavrelConvert"]["Exec"], desktopExec) << file;
    }
    EXPECT_EQ(ParseKeyFile(read(kActionFiles))["X-Action-Profile quavrelConvert"]["Basenames"],
              "*.mid;*.midi;*.kar;*.rmi;*.rmid;");
    EXPECT_EQ(ParseKeyFile(read(kActionFiles))["X-Action-Profile quavrelConvert"]["Matchcase"], "false");

    // No application entry: one with MIME types could become the default program for them.
    EXPECT_FALSE(fs::exists(path("data/applications")));

    EXPECT_EQ(RunCommand({"/bin/sh", "-n", path(kNautilusScript)}).exitCode, 0);

    const std::string list = read(kThunar);
    const auto wellFormed = RunCommand({"/usr/bin/xmllint", "--noout", path(kThunar)});
    EXPECT_EQ(wellFormed.exitCode, 0) << "xmllint (libxml2-utils): " << wellFormed.err;
    EXPECT_THAT(list, HasSubstr("<unique-id>1E60487E-F8A2-43EA-94B7-CBB815199647-files</unique-id>"));
    EXPECT_THAT(list, HasSubstr("<name>Convert MIDI Files To...</name>"));
    EXPECT_THAT(list, HasSubstr("<name>Convert this folder`s MIDI Files To...</name>"));
    EXPECT_EQ(ThunarCommand(list, "-files"), quavrel::shell::ShellQuote(shell) + " invoke -- %F");
}

TEST_F(Registration, RegisteringTwiceLeavesTheSameEntries) {
    ASSERT_EQ(RunShell({"register"}, env_).exitCode, 0);
    const auto first = Snapshot();
    ASSERT_EQ(RunShell({"register"}, env_).exitCode, 0);
    EXPECT_EQ(Snapshot(), first);
}

TEST_F(Registration, UnregisterRemovesExactlyOurs) {
    WriteFileBytes(path("system-config/ignored"), "");
    fs::create_directories(path("data/kio/servicemenus"));
    fs::create_directories(path("data/nautilus/scripts"));
    fs::create_directories(path("data/nemo/actions"));
    fs::create_directories(path("data/applications"));
    fs::create_directories(path("config/Thunar"));
    WriteFileBytes(path("data/kio/servicemenus/other.desktop"), "[Desktop Entry]\nType=Service\n");
    WriteFileBytes(path("data/nautilus/scripts/Other script"), "#!/bin/sh\n");
    WriteFileBytes(path("data/nemo/actions/other.nemo_action"), "[Nemo Action]\n");
    WriteFileBytes(path("data/applications/other.desktop"), "[Desktop Entry]\n");
    WriteFileBytes(path(kThunar), kForeignThunarList);
    const auto before = Snapshot();

    ASSERT_EQ(RunShell({"register"}, env_).exitCode, 0);
    auto registered = Snapshot();
    for (const auto& [file, content] : before) {
        if (file != kThunar) {
            EXPECT_EQ(registered[file], content) << file;
        }
    }
    EXPECT_THAT(read(kThunar), HasSubstr("<name>Open Terminal Here</name>"));

    const auto result = RunShell({"unregister"}, env_);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(Snapshot(), before);  // ours gone, every other byte as it was

    EXPECT_EQ(RunShell({"unregister"}, env_).exitCode, 0);  // nothing left to remove is no error
    EXPECT_EQ(Snapshot(), before);
}

// Registering never changes which program opens a folder or a MIDI file, also when an earlier
// version's "Open With" entry (which listed both types) is still there: GLib's own answer, after
// the desktop database is rebuilt, is the same before and after.
TEST_F(Registration, NeverBecomesADefaultApplication) {
    const std::string system = path("system-data/applications");
    fs::create_directories(system);
    fs::create_directories(path("data/applications"));
    WriteFileBytes(system + "/files.desktop",
                   "[Desktop Entry]\nType=Application\nName=Files\nExec=true %U\nMimeType=inode/directory;\n");
    WriteFileBytes(system + "/player.desktop",
                   "[Desktop Entry]\nType=Application\nName=Player\nExec=true %U\nMimeType=audio/midi;audio/x-midi;\n");
    env_["XDG_DATA_DIRS"] = path("system-data");
    auto rebuildAndAsk = [&](const std::string& type) {
        for (const std::string& folder : {system, path("data/applications")}) {
            const auto built = RunCommand({"/usr/bin/update-desktop-database", folder}, env_);
            EXPECT_EQ(built.exitCode, 0) << "update-desktop-database (desktop-file-utils): " << built.err;
        }
        const auto asked = RunCommand({"/usr/bin/gio", "mime", type}, env_);
        EXPECT_EQ(asked.exitCode, 0) << "gio (libglib2.0-bin): " << asked.err;
        return asked.out;
    };
    const std::vector<std::string> types = {"inode/directory", "audio/midi", "audio/x-midi"};
    std::map<std::string, std::string> before;
    for (const std::string& type : types) before[type] = rebuildAndAsk(type);
    ASSERT_THAT(before["inode/directory"], HasSubstr("files.desktop"));
    ASSERT_THAT(before["audio/midi"], HasSubstr("player.desktop"));

    WriteFileBytes(path(kFormerApplication), "[Desktop Entry]\nType=Application\nName=Quavrel\nExec=true %F\n"
                                             "MimeType=audio/midi;audio/x-midi;inode/directory;\nNoDisplay=true\n"
                                             "X-Quavrel-Class-Id=" + std::string(kClassId) + "\n");
    ASSERT_THAT(rebuildAndAsk("inode/directory"), HasSubstr("quavrel-shell.desktop"));  // GLib sees that one

    const auto result = RunShell({"register"}, env_);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_FALSE(fs::exists(path(kFormerApplication)));
    for (const std::string& type : types) EXPECT_EQ(rebuildAndAsk(type), before[type]) << type;
}

TEST_F(Registration, NewThunarListKeepsTheSystemDefaultActions) {
    fs::create_directories(path("system-config/Thunar"));
    WriteFileBytes(path("system-config/Thunar/uca.xml"), kForeignThunarList);
    ASSERT_EQ(RunShell({"register"}, env_).exitCode, 0);
    const std::string list = read(kThunar);
    EXPECT_THAT(list, HasSubstr("<name>Open Terminal Here</name>"));
    EXPECT_THAT(list, HasSubstr("-files</unique-id>"));
    EXPECT_EQ(read("system-config/Thunar/uca.xml"), kForeignThunarList);
}

TEST_F(Registration, AnEmptyThunarListIsStartedFromTheDefault) {
    fs::create_directories(path("system-config/Thunar"));
    fs::create_directories(path("config/Thunar"));
    WriteFileBytes(path("system-config/Thunar/uca.xml"), kForeignThunarList);
    WriteFileBytes(path(kThunar), "\n");
    ASSERT_EQ(RunShell({"register"}, env_).exitCode, 0);
    EXPECT_THAT(read(kThunar), HasSubstr("<name>Open Terminal Here</name>"));
    EXPECT_THAT(read(kThunar), HasSubstr("-folders</unique-id>"));
}

TEST_F(Registration, AForeignFileAtOurNameIsNeitherReplacedNorRemoved) {
    fs::create_directories(path("data/kio/servicemenus"));
    WriteFileBytes(path(kKdeFiles), "[Desktop Entry]\nName=Someone else's\n");
    const auto result = RunShell({"register"}, env_);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_THAT(result.err, HasSubstr("Error creating system registry entry"));
    EXPECT_THAT(result.err, HasSubstr(kKdeFiles));
    EXPECT_EQ(read(kKdeFiles), "[Desktop Entry]\nName=Someone else's\n");
    EXPECT_EQ(RunShell({"unregister"}, env_).exitCode, 0);
    EXPECT_EQ(read(kKdeFiles), "[Desktop Entry]\nName=Someone else's\n");
}

TEST_F(Registration, AMalformedThunarListIsLeftAlone) {
    fs::create_directories(path("config/Thunar"));
    const std::string broken = "<actions>\n<action>\n</actions>\n";
    WriteFileBytes(path(kThunar), broken);
    auto result = RunShell({"register"}, env_);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_THAT(result.err, HasSubstr("Error creating system registry entry"));
    EXPECT_THAT(result.err, HasSubstr("uca.xml"));
    EXPECT_EQ(read(kThunar), broken);
    result = RunShell({"unregister"}, env_);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(read(kThunar), broken);
    EXPECT_FALSE(fs::exists(path(kKdeFiles)));  // the other entries were still removed
}

TEST_F(Registration, AnUnwritableTargetFailsWithAClearError) {
    // A file where the data folder should be stops even root.
    fs::remove_all(path("data"));
    WriteFileBytes(path("data"), "not a folder");
    const auto result = RunShell({"register"}, env_);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_THAT(result.err, HasSubstr("Error creating system registry entry"));
    EXPECT_EQ(read("data"), "not a folder");
}

TEST_F(Registration, AReadOnlyFolderFailsWithAClearError) {
    GiveToCheckingUser(dir_.path());
    fs::permissions(path("data"), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(RunAsCheckingUser([&]() -> std::string {
                  const auto result = RunShell({"register"}, env_);
                  if (result.exitCode != 1) return "exit code " + std::to_string(result.exitCode) + ": " + result.err;
                  if (result.err.find("Error creating system registry entry") == std::string::npos ||
                      result.err.find("Permission denied") == std::string::npos)
                      return "stderr: " + result.err;
                  return {};
              }),
              "");
}

TEST_F(Registration, SystemWideUnderAPrefix) {
    const std::string prefix = path("prefix");
    // A system-wide Thunar list with our actions, as earlier versions wrote it.
    fs::create_directories(prefix + "/etc/xdg/Thunar");
    WriteFileBytes(prefix + "/etc/xdg/Thunar/uca.xml",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n" +
                       quavrel::shell::ThunarAction(quavrel::shell::EntryKind::MidiFiles, "/old/quavrel-shell") + "</actions>\n");
    const std::string formerList = ReadFileBytes(prefix + "/etc/xdg/Thunar/uca.xml");
    auto result = RunShell({"register", "--prefix", prefix}, env_);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    for (const std::string file : {"share/kio/servicemenus/quavrel-midi-files.desktop", "share/nemo/actions/quavrel-midi-folders.nemo_action",
                                   "share/file-manager/actions/quavrel-midi-files.desktop"}) {
        EXPECT_TRUE(fs::exists(prefix + "/" + file)) << file;
    }
    // Thunar and GNOME Files read per-user entries only: nothing of theirs is written.
    EXPECT_FALSE(fs::exists(prefix + "/share/nautilus"));
    EXPECT_EQ(ReadFileBytes(prefix + "/etc/xdg/Thunar/uca.xml"), formerList);
    EXPECT_THAT(result.out, HasSubstr("Thunar and GNOME Files"));
    EXPECT_TRUE(Snapshot().empty());  // the user's folders are not touched

    result = RunShell({"unregister", "--prefix=" + prefix}, env_);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_FALSE(fs::exists(prefix + "/share/kio/servicemenus/quavrel-midi-files.desktop"));
    EXPECT_FALSE(fs::exists(prefix + "/share/file-manager/actions/quavrel-midi-files.desktop"));
    EXPECT_THAT(ReadFileBytes(prefix + "/etc/xdg/Thunar/uca.xml"), ::testing::Not(HasSubstr(kClassId)));
}

// --system is the installation's prefix, whose entries the installation (its package) owns:
// register writes nothing there and says which entries are installed.
TEST_F(Registration, SystemScopeOfTheInstallationWritesNothing) {
    const std::string share = std::string(QUAVREL_INSTALL_PREFIX) + "/share";
    const bool installed = fs::exists(share + "/kio/servicemenus/quavrel-midi-files.desktop");
    const auto result = RunShell({"register", "--system"}, env_);
    EXPECT_THAT(result.out, HasSubstr("nothing was written"));
    EXPECT_THAT(result.out, HasSubstr("each user runs 'quavrel-shell register'"));
    if (installed) {
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_THAT(result.out, HasSubstr("installed: " + share + "/kio/servicemenus/quavrel-midi-files.desktop"));
    } else {
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_THAT(result.err, HasSubstr("missing: " + share + "/kio/servicemenus/quavrel-midi-files.desktop"));
        EXPECT_FALSE(fs::exists(share + "/kio/servicemenus/quavrel-midi-files.desktop"));
        EXPECT_FALSE(fs::exists(share + "/nemo/actions/quavrel-midi-files.nemo_action"));
    }
    EXPECT_TRUE(Snapshot().empty());
}

// The entries call quavrel-shell from a folder whose name needs quoting everywhere; each file
// manager's way of running them must still reach the program with the selection intact.
class AwkwardInstallFolder : public Registration, public ::testing::WithParamInterface<const char*> {};

TEST_P(AwkwardInstallFolder, EntriesReachTheProgramWithTheSelectionIntact) {
    const std::string installFolder = path(GetParam());
    const bool percent = installFolder.find('%') != std::string::npos;
    fs::create_directories(installFolder);
    const std::string shell = installFolder + "/quavrel-shell";
    fs::copy_file(ShellExecutable(), shell);
    fs::permissions(shell, fs::perms::owner_all);
    const std::string program = WriteRecordingProgram(path("prog"));
    StoreProgramFolder(path("prog"));
    WriteFileBytes(path("music/it's a \"song\".mid"), "x");
    fs::create_directories(path("music/Album $1"));
    const std::vector<std::string> expected{program, path("music/it's a \"song\".mid"), path("music/Album $1")};

    const auto result = RunCommand({shell, "register"}, env_);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Nemo has no escape for "%" in its Exec line: that one entry is left out, and said so.
    EXPECT_EQ(fs::exists(path(kNemoFiles)), !percent);
    if (percent) {
        EXPECT_THAT(result.out, HasSubstr("Nemo action skipped"));
    }

    // GNOME Files runs the script in the folder with the selected names.
    auto run = RunCommand({path(kNautilusScript), "it's a \"song\".mid", "Album $1"}, env_, path("music"));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    auto record = WaitForRecord(path("prog"));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->argv, expected);
    fs::remove(path("prog/record"));

    // Thunar puts shell-quoted paths for %F, turns "%%" into "%" and runs the line with /bin/sh.
    const std::string command = ThunarCommand(read(kThunar), "-files");
    std::string line;
    for (std::size_t i = 0; i < command.size(); ++i) {
        if (command[i] == '%' && i + 1 < command.size()) {
            const char code = command[++i];
            if (code == '%') line += '%';
            if (code == 'F') line += quavrel::shell::ShellQuote(expected[1]) + " " + quavrel::shell::ShellQuote(expected[2]);
        } else {
            line += command[i];
        }
    }
    run = RunCommand({"/bin/sh", "-c", line}, env_);
    EXPECT_EQ(run.exitCode, 0) << line << "\n" << run.err;
    record = WaitForRecord(path("prog"));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->argv, expected);
    fs::remove(path("prog/record"));

    // The service menu's command line, launched the way GLib launches desktop entries (KDE reads
    // Exec by the same rules). GLib looks for the program before expanding "%%", so it cannot
    // load an entry whose program path has a "%".
    if (percent) return;
    if (!fs::exists("/usr/bin/gio")) GTEST_SKIP() << "gio is not installed (libglib2.0-bin; scripts/setup installs it)";
    const std::string exec = ParseKeyFile(read(kKdeFiles))["Desktop Action quavrelConvert"]["Exec"];
    WriteFileBytes(path("launch.desktop"), "[Desktop Entry]\nType=Application\nName=Launch\nExec=" + exec + "\n");
    run = RunCommand({"/usr/bin/gio", "launch", path("launch.desktop"), expected[1], expected[2]}, env_);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    record = WaitForRecord(path("prog"));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->argv, expected);
}

INSTANTIATE_TEST_SUITE_P(Folders, AwkwardInstallFolder,
                         ::testing::Values("inst dir 'q' \"d\" $x #z (1) \xC3\xA9", "100% done"));

}  // namespace
}  // namespace quavrel::test
