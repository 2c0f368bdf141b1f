// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/program_help.h"

#include "base/licence_notice.h"
#include "settings/store/settings_store.h"

namespace quavrel {

std::string ProgramVersionText() { return std::string("quavrel ") + QUAVREL_VERSION + "\n" + LicenceNotice; }

std::string ProgramHelpText() {
    return "Usage: quavrel [FILE | FOLDER]...\n"
           "       quavrel /AUTOMATE [FILE | FOLDER]...\n"
           "       quavrel --help | --version\n"
           "\n"
           "Converts MIDI files (.mid, .midi, .kar, .rmi, .rmid) into audio files through a SoundFont.\n"
           "The files and folders given are put into the conversion list of the window; a folder is\n"
           "searched for MIDI files (with its subfolders when the settings say so). When the window\n"
           "already runs, a later start hands its files to that window and ends.\n"
           "\n"
           "  /AUTOMATE  (first argument, any letter case) converts the files and folders given with\n"
           "             the stored settings and ends, without showing the main window. Nothing waits\n"
           "             for a person: every message is also written to stderr, naming the file it\n"
           "             concerns, and a message box closes by itself after 20 seconds. No audio\n"
           "             device is needed. A missing default output folder (the Music folder) is made.\n"
           "  --help     shows this text.\n"
           "  --version  shows the version.\n"
           "\n"
           "Exit status:\n"
           "  0    the window was closed, or an unattended batch ended (the summary on stderr says\n"
           "       how many files failed)\n"
           "  1    an unattended run had nothing to convert, or could not start (no SoundFont, no\n"
           "       output folder)\n"
           "  130  ended by SIGINT or SIGTERM (the file in progress is cancelled, no partial output)\n"
           "\n"
           "Settings live in " +
           StoreFileName() +
           "\n"
           "(the settings dialog changes them; quavrel-convert reads the same file).\n";
}

std::optional<std::string> InformationAsked(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return std::nullopt;
    const std::string& first = arguments.front();
    if (first == "--help" || first == "-h") return ProgramHelpText();
    if (first == "--version" || first == "-V") return ProgramVersionText();
    return std::nullopt;
}

}  // namespace quavrel
