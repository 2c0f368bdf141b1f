// SPDX-License-Identifier: GPL-3.0-or-later
#include "docs/man_pages.h"

#include <initializer_list>
#include <sstream>

#include "cli/cli_options.h"
#include "cli/json_report.h"
#include "cli/exit_codes.h"
#include "shellext/handler/shell_usage.h"
#include "writers/writer.h"

namespace quavrel::docs {

namespace {

// The page's head: title line and NAME section.
std::string Head(const std::string& name, const std::string& version, const std::string& summary) {
    std::string upper;
    for (char c : name) upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return ".TH " + upper + " 1 \"\" \"Quavrel " + version + "\" \"User Commands\"\n.SH NAME\n" + Escaped(name, true) +
           " \\- " + Escaped(summary) + "\n";
}

const char* const SettingsFiles =
    ".SH FILES\n"
    ".TP\n"
    ".I $XDG_CONFIG_HOME/Tarnwick/Quavrel.conf\n"
    "The settings shared by quavrel and quavrel\\-convert (normally\n"
    ".IR ~/.config/Tarnwick/Quavrel.conf ).\n"
    ".TP\n"
    ".I $XDG_CACHE_HOME/quavrel/soundfont\\-digests\n"
    "The SHA\\-256 of each SoundFont named in a stem manifest, kept so that a later run need not\n"
    "read the font again (normally\n"
    ".IR ~/.cache/quavrel/soundfont\\-digests ;\n"
    "safe to delete).\n";

// One variable of an ENVIRONMENT section.
struct Variable {
    const char* name;
    const char* meaning;
};

const Variable SettingsVariables[] = {
    {"XDG_CONFIG_HOME", "Folder of the settings file (default ~/.config)."},
    {"XDG_CACHE_HOME", "Folder of the cache of SoundFont digests (default ~/.cache)."},
    {"XDG_MUSIC_DIR", "The default output folder, as ~/.config/user\\-dirs.dirs sets it (else ~/Music)."},
};

std::string Environment(std::initializer_list<Variable> extra, bool settings = true) {
    std::string out = ".SH ENVIRONMENT\n";
    auto add = [&out](const Variable& v) { out += ".TP\n.B " + Escaped(v.name) + "\n" + Escaped(v.meaning) + "\n"; };
    if (settings)
        for (const Variable& v : SettingsVariables) add(v);
    for (const Variable& v : extra) add(v);
    return out;
}

std::string SeeAlso(const std::string& self) {
    std::string out = ".SH SEE ALSO\n";
    bool first = true;
    for (const char* page : {"quavrel", "quavrel-convert", "quavrel-shell"}) {
        if (self == page) continue;
        out += std::string(first ? "" : ",\n") + ".BR " + Escaped(page, true) + " (1)";
        first = false;
    }
    return out + "\n";
}

// "--name VALUE" or "-x, --name VALUE" in bold and italics.
std::string OptionTag(const cli::OptionHelp& option) {
    std::string tag;
    if (option.shortName) tag += "\\fB\\-" + std::string(1, option.shortName) + "\\fR, ";
    tag += "\\fB\\-\\-" + Escaped(option.longName, true) + "\\fR";
    if (!option.valueName.empty()) tag += " \\fI" + Escaped(option.valueName) + "\\fR";
    return tag;
}

}  // namespace

std::string Escaped(const std::string& text, bool minus) {
    std::string out;
    for (char c : text) {
        if (c == '\\') out += "\\e";
        else if (c == '-' && minus) out += "\\-";
        else if (c == '\n') out += "\n";
        else out += c;
        // A line may not begin with "." or "'": they start requests.
        if ((c == '.' || c == '\'') && (out.size() == 1 || out[out.size() - 2] == '\n')) out.insert(out.size() - 1, "\\&");
    }
    return out;
}

std::string QuavrelPage(const std::string& version) {
    std::ostringstream s;
    s << Head("quavrel", version, "convert MIDI files to audio files");
    s << ".SH SYNOPSIS\n.B quavrel\n[\\fI/AUTOMATE\\fR] [\\fIFILE\\fR|\\fIFOLDER\\fR]...\n";
    s << ".SH DESCRIPTION\n"
         ".B quavrel\n"
         "is the desktop program: a list of MIDI files (.mid .midi .kar .rmi .rmid), the output format and folder,\n"
         "the settings of each encoder, and a progress window while the files are rendered through a SoundFont and\n"
         "encoded.\n"
         ".PP\n"
         "MIDI files given as arguments are added to the list; folders are scanned for MIDI files (their\n"
         "subfolders too when \"Recurse SubFolders\" is set).\n";
    s << ".SS Formats\n";
    for (const WriterClass* format : WriterClasses)
        s << ".TP\n.B " << Escaped(format->boxText, true) << "\n" << Escaped(std::string("Writes .") + format->extension + " files.") << "\n";
    s << ".SH OPTIONS\n"
         ".TP\n"
         ".B /AUTOMATE\n"
         "As the first argument (any letter case): convert the files given with the stored settings, showing\n"
         "only the progress window, then exit. Nothing waits for a person: every message is also written to\n"
         "stderr with the file it concerns, a message box closes by itself after 20 seconds, no audio device\n"
         "and no display are needed, and a missing default output folder (the Music folder) is made.\n"
         ".TP\n"
         ".B \\-\\-help\n"
         "Show the usage, the exit status and where the settings live on stdout, and exit.\n"
         ".TP\n"
         ".B \\-\\-version\n"
         "Show the version on stdout and exit.\n";
    s << ".SH EXIT STATUS\n"
         ".TP\n.B 0\nThe window was closed, an unattended run ended (whatever its files' results), or\n"
         "\\-\\-help or \\-\\-version answered.\n"
         ".TP\n.B 1\nAn unattended run had nothing to convert or could not start.\n"
         ".TP\n.B 130\nSIGINT or SIGTERM ended the program (the file in progress is cancelled).\n";
    s << Environment({{"XDG_DATA_HOME, XDG_DATA_DIRS", "Where the Tools menu looks for the desktop entries of other programs."},
                      {"SDL_AUDIODRIVER", "The SDL audio driver of the preview player (default: the one SDL finds)."}});
    s << SettingsFiles;
    s << ".TP\n.I /usr/share/quavrel/quavrel.html\nThe manual, shown by Help (F1).\n";
    s << SeeAlso("quavrel");
    return s.str();
}

std::string ConvertPage(const std::string& version) {
    std::ostringstream s;
    s << Head("quavrel-convert", version, "convert MIDI files to audio files from the command line");
    s << ".SH SYNOPSIS\n.B quavrel\\-convert\n" << Escaped(cli::UsageArguments) << "\n";
    s << ".SH DESCRIPTION\n" << Escaped(cli::ProgramDescription) << "\n";
    s << ".SH OPTIONS\n";
    std::string section;
    for (const cli::OptionHelp& option : cli::OptionHelpTable()) {
        if (option.section != section) {
            section = option.section;
            s << ".SS " << Escaped(section) << "\n";
        }
        s << ".TP\n" << OptionTag(option) << "\n" << Escaped(option.help) << "\n";
    }
    s << ".SH DEFAULTS\nStored settings, then options, change them.\n";
    for (const cli::DefaultHelp& d : cli::Defaults) s << ".TP\n.B " << Escaped(d.what) << "\n" << Escaped(d.value) << "\n";
    s << ".SH EXAMPLES\n";
    for (const cli::ExampleHelp& e : cli::Examples)
        s << ".TP\n.B " << Escaped(e.command) << "\n" << Escaped(e.meaning) << "\n";
    s << ".SH EXIT STATUS\n";
    for (const cli::ExitCodeHelp& exit : cli::ExitCodes) s << ".TP\n.B " << exit.code << "\n" << Escaped(exit.meaning) << "\n";
    s << ".PP\n" << Escaped(cli::SignalHelp) << "\n";
    s << ".SH REPORT\n"
         "With \\fB\\-\\-report\\fR \\fIFILE\\fR one JSON object per line is added to FILE for every file as it\n"
         "ends (one per output when several formats are written); an existing report is added to, never cut.\n"
         "\\fB\\-\\-report \\-\\fR writes the lines to stdout, and everything else to stderr. The fields:\n";
    for (const cli::ReportFieldHelp& field : cli::ReportFields)
        s << ".TP\n.B " << Escaped(field.name) << "\n" << Escaped(field.meaning) << "\n";
    s << Environment({{"TERM", "With TERM=dumb, or when the output is no terminal, progress is printed as plain lines "
                               "instead of a line that updates in place."}});
    s << SettingsFiles;
    s << SeeAlso("quavrel-convert");
    return s.str();
}

std::string ShellPage(const std::string& version, const std::string& installPrefix) {
    std::ostringstream s;
    s << Head("quavrel-shell", version, "add \"Convert MIDI Files To...\" to the file managers' menus");
    s << ".SH SYNOPSIS\n.B quavrel\\-shell\n\\fICOMMAND\\fR [\\fIARGUMENTS\\fR]\n";
    s << ".SH DESCRIPTION\n"
         ".B quavrel\\-shell\n"
         "adds \"Convert MIDI Files To...\" to the context menus of the Linux file managers (KDE Dolphin,\n"
         "GNOME Files, Nemo, Thunar) and starts quavrel on the selection when the item is chosen. It adds menu\n"
         "items only and never makes itself the default program for folders or MIDI files.\n";
    s << ".SH COMMANDS\n";
    for (const shell::ShellCommandHelp& command : shell::ShellCommands)
        s << ".TP\n.B " << Escaped(command.synopsis, true) << "\n" << Escaped(command.help) << "\n";
    s << ".PP\n" << Escaped(shell::ShellScopeText(installPrefix), true) << "\n";
    s << ".SH EXIT STATUS\n";
    for (const shell::ShellExitCodeHelp& exit : shell::ShellExitCodes)
        s << ".TP\n.B " << exit.code << "\n" << Escaped(exit.meaning) << "\n";
    s << Environment({{"XDG_CONFIG_HOME", "Folder of the settings file, whose stored program folder invoke tries first, "
                                          "and of the Thunar list (default ~/.config)."},
                      {"XDG_DATA_HOME", "Folder of the per-user entries (default ~/.local/share)."},
                      {"XDG_CONFIG_DIRS", "The system's Thunar lists a new per-user list starts from (default /etc/xdg)."},
                      {"PATH", "Where invoke looks for quavrel when neither the stored folder nor its own holds it."}},
                     false);
    s << SeeAlso("quavrel-shell");
    return s.str();
}

}  // namespace quavrel::docs
