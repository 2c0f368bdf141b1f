#pragma once
// Starting a companion program from the Tools menu, or sending the user to its page when
// it is not installed. Main thread.
#include <QString>
#include <QUrl>

namespace quavrel {

// What LaunchCompanion needs from the window.
class CompanionHost {
public:
    virtual ~CompanionHost() = default;
    // A plain message box: the application title as caption, button OK.
    virtual void showMessage(const QString& text) = 0;
    // Opens a page in the user's browser (failures are not reported).
    virtual void openPage(const QUrl& page) = 0;
};

inline constexpr const char* ComponentNotInstalledText =
    "Component not installed.\r\nPlease download and install it from our site.";

// The folder stored as "path" (any letter case) under `settingsKey`, a key of the form
// "Software\<organisation>\<product>\<group>" that maps onto QSettings(<organisation>,
// <product>), group <group>, as our own settings do. Empty when there is none.
QString CompanionFolder(const QString& settingsKey);

// The companion's executable: `programFile` in the stored folder when it is there and
// executable, else `programFile` found on PATH; empty when neither.
QString FindCompanion(const QString& settingsKey, const QString& programFile);

enum class LaunchResult { Started, StartFailed, NotInstalled };

// Starts the companion when it is installed, with `argument` as its one argument (an empty
// one when there is none): an argv entry, no shell, not waited for. Otherwise shows
// "Component not installed..." and opens `page`. A start that fails is not reported.
LaunchResult LaunchCompanion(const QString& settingsKey, const QString& programFile, const QString& argument,
                             const QUrl& page, CompanionHost& host);

}  // namespace quavrel
