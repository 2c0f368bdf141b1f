#include "app/tools/launch_companion.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

namespace quavrel {

namespace {

bool IsProgram(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

}  // namespace

QString CompanionFolder(const QString& settingsKey) {
    const QStringList parts = settingsKey.split(u'\\');
    if (parts.size() != 4 || parts[0].compare(QLatin1String("Software"), Qt::CaseInsensitive) != 0) return {};
    if (parts[1].isEmpty() || parts[2].isEmpty() || parts[3].isEmpty()) return {};
    // Read only: a missing store is not created.
    QSettings store(parts[1], parts[2]);
    store.beginGroup(parts[3]);
    for (const QString& key : store.childKeys())
        if (key.compare(QLatin1String("path"), Qt::CaseInsensitive) == 0) return store.value(key).toString();
    return {};
}

QString FindCompanion(const QString& settingsKey, const QString& programFile) {
    // A bare file name only: a stored or listed name never reaches outside its folder.
    if (programFile.isEmpty() || programFile.contains(u'/')) return {};
    const QString folder = CompanionFolder(settingsKey);
    if (!folder.isEmpty()) {
        const QString path = QDir(folder).filePath(programFile);
        if (IsProgram(path)) return QFileInfo(path).absoluteFilePath();
    }
    return QStandardPaths::findExecutable(programFile);
}

LaunchResult LaunchCompanion(const QString& settingsKey, const QString& programFile, const QString& argument,
                             const QUrl& page, CompanionHost& host) {
    const QString program = FindCompanion(settingsKey, programFile);
    if (program.isEmpty()) {
        host.showMessage(QString::fromLatin1(ComponentNotInstalledText));
        host.openPage(page);
        return LaunchResult::NotInstalled;
    }
    return QProcess::startDetached(program, {argument}) ? LaunchResult::Started : LaunchResult::StartFailed;
}

}  // namespace quavrel
