// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/desktop_notification.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QVariantMap>

namespace quavrel {

namespace {

const char* const Service = "org.freedesktop.Notifications";
const char* const Path = "/org/freedesktop/Notifications";
const char* const OpenFolderAction = "open-folder";

}  // namespace

BatchNote BatchNoteFor(int converted, int failed, bool cancelled, int kept) {
    BatchNote note;
    note.summary = cancelled ? DesktopNotification::tr("Conversion cancelled") : DesktopNotification::tr("Conversion finished");
    note.body = DesktopNotification::tr("%n file(s) converted", nullptr, converted);
    if (failed > 0) note.body += DesktopNotification::tr(", %n failed", nullptr, failed);
    if (kept > 0) note.body += DesktopNotification::tr(", %n kept (output exists)", nullptr, kept);
    return note;
}

DesktopNotification::DesktopNotification(bool useBus, QObject* parent) : QObject(parent), useBus_(useBus) {}

bool DesktopNotification::serverHasActions() {
    QDBusInterface server(QString::fromLatin1(Service), QString::fromLatin1(Path), QString::fromLatin1(Service),
                          QDBusConnection::sessionBus());
    const QDBusReply<QStringList> caps = server.call(QStringLiteral("GetCapabilities"));
    return caps.isValid() && caps.value().contains(QStringLiteral("actions"));
}

void DesktopNotification::notify(const BatchNote& note, const QString& folder) {
    QStringList actions;
    if (sender_) {
        if (!folder.isEmpty()) actions << QString::fromLatin1(OpenFolderAction) << tr("Open Folder");
        lastFolder_ = folder;
        sender_(note, actions);
        return;
    }
    if (!useBus_ || !QDBusConnection::sessionBus().isConnected()) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!folder.isEmpty() && serverHasActions())
        actions << QString::fromLatin1(OpenFolderAction) << tr("Open Folder");
    if (!listening_) {
        listening_ = bus.connect(QString::fromLatin1(Service), QString::fromLatin1(Path), QString::fromLatin1(Service),
                                 QStringLiteral("ActionInvoked"), this, SLOT(actionInvoked(uint, QString)));
    }
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("example.tarnwick.Quavrel"));
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(Service), QString::fromLatin1(Path),
                                                       QString::fromLatin1(Service), QStringLiteral("Notify"));
    call << QStringLiteral("Quavrel") << lastId_ << QStringLiteral("quavrel") << note.summary << note.body << actions
         << hints << -1;
    // Asked without waiting: a slow or missing server must not hold the window.
    lastFolder_ = folder;
    bus.callWithCallback(call, this, SLOT(idAssigned(uint)));
}

void DesktopNotification::actionInvoked(uint id, const QString& action) {
    if (action == QLatin1String(OpenFolderAction) && (id == lastId_ || !useBus_) && !lastFolder_.isEmpty())
        emit openFolderRequested(lastFolder_);
}

}  // namespace quavrel
