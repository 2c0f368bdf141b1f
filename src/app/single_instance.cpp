// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/single_instance.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <unistd.h>

namespace quavrel {

namespace {

// What travels: a stream of one QStringList, answered with one byte once it is taken.
constexpr char Taken = 'k';

}  // namespace

QStringList AbsolutePaths(const QStringList& arguments) {
    QStringList out;
    for (const QString& a : arguments) out << (a.isEmpty() || QDir::isAbsolutePath(a) ? a : QFileInfo(a).absoluteFilePath());
    return out;
}

SingleInstance::SingleInstance(QString name, QObject* parent)
    : QObject(parent), name_(name.isEmpty() ? ServerName() : std::move(name)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::ServerName() {
    // The display the window would open on (X11 or Wayland, whichever the session uses),
    // and the settings folder the window saves into: what one window guards.
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty()) display = qEnvironmentVariable("DISPLAY");
    const QString settings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QByteArray digest =
        QCryptographicHash::hash((display + u'\n' + settings).toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    return QStringLiteral("quavrel-%1-%2").arg(::getuid()).arg(QString::fromLatin1(digest));
}

bool SingleInstance::handOver(const QStringList& paths, int timeoutMs) const {
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (!socket.waitForConnected(timeoutMs)) return false;
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    out << paths;
    socket.write(message);
    if (!socket.waitForBytesWritten(timeoutMs)) return false;
    // Only an answer says the running window has the paths; a hung one lets this start run.
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(timeoutMs)) return false;
    char answer = 0;
    return socket.read(&answer, 1) == 1 && answer == Taken;
}

bool SingleInstance::listen() {
    server_ = new QLocalServer(this);
    // Only this user may connect.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(name_)) {
        // Taken: by a window that started at the same moment (it answers), or left behind by
        // a program that was killed (nobody answers), which may be removed.
        QLocalSocket probe;
        probe.connectToServer(name_);
        if (probe.waitForConnected(500)) return false;
        QLocalServer::removeServer(name_);
        if (!server_->listen(name_)) return false;
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* client = server_->nextPendingConnection()) {
            connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
            connect(client, &QLocalSocket::readyRead, this, [this, client] {
                QDataStream in(client);
                in.startTransaction();
                QStringList paths;
                in >> paths;
                if (!in.commitTransaction()) return;  // more to come
                client->write(&Taken, 1);
                client->flush();
                emit pathsReceived(paths);
            });
        }
    });
    return true;
}

}  // namespace quavrel
