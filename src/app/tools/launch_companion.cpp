// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/tools/launch_companion.h"

#include <QProcess>
#include <QStandardPaths>

#include "app/tools/companions.h"
#include "app/tools/desktop_entry.h"

namespace quavrel {

namespace {

QStringList ListOf(const char* semicolonSeparated) {
    return QString::fromLatin1(semicolonSeparated).split(u';', Qt::SkipEmptyParts);
}

QUrl SoftwareCentreLink(const Companion& companion) {
    return QUrl(QStringLiteral("appstream://") + QString::fromLatin1(companion.componentId));
}

}  // namespace

QString NotInstalledText(const Companion& companion) {
    return QString::fromLatin1(companion.name) + QStringLiteral(" is not installed.");
}

QUrl InstallPage(const Companion& companion) {
    if (SchemeHandlerInstalled(QStringLiteral("appstream"))) return SoftwareCentreLink(companion);
    return QUrl(QString::fromLatin1(companion.homePage));
}

QStringList CompanionCommand(const Companion& companion, QString* workingFolder) {
    if (const auto entry = FindApplication(ListOf(companion.desktopIds))) {
        if (workingFolder) *workingFolder = entry->workingFolder;
        return ExecArguments(*entry);
    }
    for (const QString& program : ListOf(companion.programs)) {
        const QString path = QStandardPaths::findExecutable(program);
        if (!path.isEmpty()) return {path};
    }
    return {};
}

LaunchResult LaunchCompanion(const Companion& companion, CompanionHost& host) {
    QString workingFolder;
    QStringList command = CompanionCommand(companion, &workingFolder);
    if (command.isEmpty()) {
        const QUrl page = InstallPage(companion);
        const QString where = page.scheme() == QLatin1String("appstream")
                                  ? QStringLiteral("Show it in the software centre?")
                                  : QStringLiteral("Open its home page?");
        if (host.ask(NotInstalledText(companion) + QStringLiteral("\r\n") + where) && !host.openUrl(page) &&
            page.scheme() == QLatin1String("appstream")) {
            host.openUrl(QUrl(QString::fromLatin1(companion.homePage)));
        }
        return LaunchResult::NotInstalled;
    }
    const QString program = command.takeFirst();
    return QProcess::startDetached(program, command, workingFolder) ? LaunchResult::Started : LaunchResult::StartFailed;
}

}  // namespace quavrel
