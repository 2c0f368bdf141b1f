// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Installed desktop applications as the XDG menu specifications describe them: their entries
// (.desktop files) in the "applications" folder of each XDG data folder, and the command
// line an entry's Exec key asks for. Main thread.
#include <QString>
#include <QStringList>

#include <optional>

namespace quavrel {

struct DesktopEntry {
    QString file;     // the .desktop file
    QString name;     // Name
    QString icon;     // Icon
    QString exec;     // Exec, unescaped
    QString tryExec;  // TryExec
    QString workingFolder;  // Path
    QString type;     // Type
    bool hidden = false;     // Hidden=true: deleted as far as menus go
    QStringList mimeTypes;   // MimeType
};

// The "applications" folders, most important first: $XDG_DATA_HOME (else ~/.local/share),
// then each of $XDG_DATA_DIRS (else /usr/local/share:/usr/share).
QStringList ApplicationFolders();

// The [Desktop Entry] group of `file`; nothing when it cannot be read or has no such group.
std::optional<DesktopEntry> ReadDesktopEntry(const QString& file);

// The command line of `entry`'s Exec key, as the program is started with no files: quoted
// arguments joined, field codes for files and URLs dropped, %i %c %k expanded, %% made "%".
// Empty when Exec is malformed (an unclosed quote, an unknown field code).
QStringList ExecArguments(const DesktopEntry& entry);

// The first of `desktopIds` (file names such as "org.example.App.desktop") installed as a
// usable application: the first folder holding the id decides, as the menus do; it counts
// when it is an application, not hidden, its TryExec (if any) is found and its program is.
std::optional<DesktopEntry> FindApplication(const QStringList& desktopIds);

// True when an installed application handles `scheme`: URLs (x-scheme-handler/<scheme>).
bool SchemeHandlerInstalled(const QString& scheme);

}  // namespace quavrel
