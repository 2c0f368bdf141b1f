// SPDX-License-Identifier: GPL-3.0-or-later
#include "shellext/registration/entry_texts.h"

#include "shellext/handler/shell_texts.h"
#include "shellext/registration/entry_quoting.h"

namespace quavrel::shell {

namespace {

constexpr char kIcon[] = "audio-x-generic";
// Shared MIME names of MIDI files (.mid .midi .kar); .rmi and .rmid have no MIME type of their
// own and are matched by name where the file manager allows it.
constexpr char kMidiMimeTypes[] = "audio/midi;audio/x-midi;";

std::string ItemText(EntryKind kind) { return kind == EntryKind::MidiFiles ? kFileItemText : kFolderItemText; }

// The desktop-entry Exec value that hands the selected paths to `invoke`.
std::string DesktopExec(const std::string& shellPath) {
    return KeyFileValue(DesktopExecArgument(shellPath) + " invoke -- %F");
}

bool IsValidUtf8WithoutControls(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f) return false;
        std::size_t extra = 0;
        unsigned char low = 0x80, high = 0xbf;  // allowed range of the second byte
        if (c < 0x80) {
            extra = 0;
        } else if (c >= 0xc2 && c <= 0xdf) {
            extra = 1;
        } else if (c >= 0xe0 && c <= 0xef) {
            extra = 2;
            if (c == 0xe0) low = 0xa0;   // overlong
            if (c == 0xed) high = 0x9f;  // surrogates
        } else if (c >= 0xf0 && c <= 0xf4) {
            extra = 3;
            if (c == 0xf0) low = 0x90;   // overlong
            if (c == 0xf4) high = 0x8f;  // above U+10FFFF
        } else {
            return false;
        }
        if (i + extra >= text.size() && extra > 0) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            const unsigned char min = k == 1 ? low : 0x80;
            const unsigned char max = k == 1 ? high : 0xbf;
            if (next < min || next > max) return false;
        }
        i += extra + 1;
    }
    return true;
}

}  // namespace

std::string ClassIdMarker() { return std::string("X-Quavrel-Class-Id=") + kClassId; }

bool IsWritableProgramPath(const std::string& shellPath) {
    return !shellPath.empty() && IsValidUtf8WithoutControls(shellPath);
}

std::string KdeServiceMenu(EntryKind kind, const std::string& shellPath) {
    const bool files = kind == EntryKind::MidiFiles;
    std::string text;
    text += "[Desktop Entry]\n";
    text += "Type=Service\n";
    text += std::string("Name=") + kHandlerName + "\n";
    text += std::string("MimeType=") + (files ? kMidiMimeTypes : "inode/directory;") + "\n";
    text += "Actions=quavrelConvert;\n";
    text += "X-KDE-ServiceTypes=KonqPopupMenu/Plugin\n";
    text += "X-KDE-Priority=TopLevel\n";
    text += ClassIdMarker() + "\n";
    text += "\n";
    text += "[Desktop Action quavrelConvert]\n";
    text += "Name=" + ItemText(kind) + "\n";
    text += "Icon=" + std::string(kIcon) + "\n";
    text += "Exec=" + DesktopExec(shellPath) + "\n";
    return text;
}

std::string NautilusScript(const std::string& shellPath) {
    std::string text;
    text += "#!/bin/sh\n";
    text += std::string("# ") + kFileItemText + " (" + kHandlerName + ")\n";
    text += "# " + ClassIdMarker() + "\n";
    text += "exec " + ShellQuote(shellPath) + " invoke -- \"$@\"\n";
    return text;
}

std::string NemoAction(EntryKind kind, const std::string& shellPath) {
    const bool files = kind == EntryKind::MidiFiles;
    std::string text;
    text += "[Nemo Action]\n";
    text += "Active=true\n";
    text += "Name=" + ItemText(kind) + "\n";
    text += std::string("Comment=") + kFileItemText + "\n";
    // URIs carry no quote, blank or backslash, so Nemo's plain splitting keeps every name whole.
    text += "Exec=" + KeyFileValue(ShellQuote(shellPath) + " invoke -- %U") + "\n";
    text += "Quote=double\n";
    text += std::string("Icon-Name=") + kIcon + "\n";
    text += "Selection=notnone\n";
    text += std::string("Extensions=") + (files ? ".mid;.midi;.kar;.rmi;.rmid;" : "dir;") + "\n";
    text += ClassIdMarker() + "\n";
    return text;
}

std::string FileManagerAction(EntryKind kind, const std::string& shellPath) {
    const bool files = kind == EntryKind::MidiFiles;
    std::string text;
    text += "[Desktop Entry]\n";
    text += "Type=Action\n";
    text += "Name=" + ItemText(kind) + "\n";
    text += std::string("Tooltip=") + kFileItemText + "\n";
    text += std::string("Icon=") + kIcon + "\n";
    text += "Profiles=quavrelConvert;\n";
    text += ClassIdMarker() + "\n";
    text += "\n";
    text += "[X-Action-Profile quavrelConvert]\n";
    text += "Name=" + ItemText(kind) + "\n";
    if (files) {
        // By name, in any letter case: .rmi and .rmid have no MIME type of their own.
        text += "MimeTypes=all/allfiles;\n";
        text += "Basenames=*.mid;*.midi;*.kar;*.rmi;*.rmid;\n";
        text += "Matchcase=false\n";
    } else {
        text += "MimeTypes=inode/directory;\n";
    }
    text += "SelectionCount=>0\n";
    text += "Exec=" + DesktopExec(shellPath) + "\n";
    return text;
}

std::string ThunarUniqueId(EntryKind kind) {
    return ThunarIdPrefix() + (kind == EntryKind::MidiFiles ? "-files" : "-folders");
}

std::string ThunarIdPrefix() {
    // The class id without its braces: Thunar builds action names from the id.
    const std::string id = kClassId;
    return id.substr(1, id.size() - 2);
}

std::string ThunarAction(EntryKind kind, const std::string& shellPath) {
    const bool files = kind == EntryKind::MidiFiles;
    // Thunar substitutes %F with shell-quoted paths and runs the line with /bin/sh; "%%" is "%".
    std::string command = ShellQuote(shellPath);
    std::string escapedPercent;
    for (char c : command) {
        escapedPercent += c;
        if (c == '%') escapedPercent += '%';
    }
    command = escapedPercent + " invoke -- %F";
    std::string text;
    text += "<action>\n";
    text += std::string("\t<icon>") + kIcon + "</icon>\n";
    text += "\t<name>" + XmlEscape(ItemText(kind)) + "</name>\n";
    text += "\t<unique-id>" + ThunarUniqueId(kind) + "</unique-id>\n";
    text += "\t<command>" + XmlEscape(command) + "</command>\n";
    text += std::string("\t<description>") + XmlEscape(kFileItemText) + "</description>\n";
    if (files) {
        // Thunar matches patterns by case; MIDI files come as audio or, for .rmi, as other files.
        text += "\t<patterns>*.mid;*.midi;*.kar;*.rmi;*.rmid;*.MID;*.MIDI;*.KAR;*.RMI;*.RMID</patterns>\n";
        text += "\t<audio-files/>\n";
        text += "\t<other-files/>\n";
    } else {
        text += "\t<patterns>*</patterns>\n";
        text += "\t<directories/>\n";
    }
    text += "</action>\n";
    return text;
}

}  // namespace quavrel::shell
