// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Starting a companion program from the Tools menu, or helping the user install it when it
// is not there. Main thread.
#include <QString>
#include <QStringList>
#include <QUrl>

namespace quavrel {

struct Companion;

// What LaunchCompanion needs from the window.
class CompanionHost {
public:
    virtual ~CompanionHost() = default;
    // A question with Yes and No; true for Yes.
    virtual bool ask(const QString& text) = 0;
    // Hands `url` to the desktop; false when that failed.
    virtual bool openUrl(const QUrl& url) = 0;
};

// "<Program> is not installed."
QString NotInstalledText(const Companion& companion);

// Where the user can install the companion: "appstream://<component id>" when a software
// centre that opens such links is installed, else the project's home page.
QUrl InstallPage(const Companion& companion);

// The command line that starts the companion: its desktop entry's Exec (the first installed
// of its desktop ids), else the first of its programs on PATH. Empty when it is not installed.
QStringList CompanionCommand(const Companion& companion, QString* workingFolder = nullptr);

enum class LaunchResult { Started, StartFailed, NotInstalled };

// Starts the companion (no arguments, not waited for) when it is installed. Otherwise asks
// "<Program> is not installed." and whether to open InstallPage; with Yes it is opened, and
// when a software-centre link cannot be opened, the home page is.
LaunchResult LaunchCompanion(const Companion& companion, CompanionHost& host);

}  // namespace quavrel
