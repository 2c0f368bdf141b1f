// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One window per user and display: the first start listens on a local socket named after
// the user, the display and the settings folder; a later start hands its files and folders to it and ends, so
// two windows never save settings over each other. Main thread only.
#include <QObject>
#include <QStringList>

class QLocalServer;

namespace quavrel {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `name`: the socket's name; empty picks the user's and display's own (ServerName).
    explicit SingleInstance(QString name = {}, QObject* parent = nullptr);
    ~SingleInstance() override;

    // The socket name for this user on this display with this settings folder.
    static QString ServerName();
    // Hands `paths` (made absolute here, where they were given) to the running window.
    // True when a running window took them; false when none answers.
    bool handOver(const QStringList& paths, int timeoutMs = 2000) const;
    // Starts answering later starts. False when the name cannot be taken.
    bool listen();

signals:
    // A later start handed these paths over (absolute, in the order given).
    void pathsReceived(const QStringList& paths);

private:
    QString name_;
    QLocalServer* server_ = nullptr;
};

// The arguments as a later start hands them over: relative paths made absolute from the
// current folder, the rest unchanged.
QStringList AbsolutePaths(const QStringList& arguments);

}  // namespace quavrel
