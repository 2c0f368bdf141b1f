// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The note a finished batch leaves on the desktop (org.freedesktop.Notifications over the
// session bus): how many files were converted and how many failed, with "Open Folder" where
// the notification server offers actions. Inert without a session bus. Main thread only.
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace quavrel {

// What the note says.
struct BatchNote {
    QString summary;  // one line
    QString body;     // "12 files converted, 1 failed"
};
BatchNote BatchNoteFor(int converted, int failed, bool cancelled, int kept = 0);

class DesktopNotification : public QObject {
    Q_OBJECT
public:
    // Where notes go in place of the bus (tests): the note and its action names.
    using Sender = std::function<void(const BatchNote& note, const QStringList& actions)>;

    // `useBus`: false leaves it inert (tests without a desktop).
    explicit DesktopNotification(bool useBus, QObject* parent = nullptr);
    void setSender(Sender sender) { sender_ = std::move(sender); }

    // Sends the note; `folder` is opened when its action is chosen (empty: no action).
    void notify(const BatchNote& note, const QString& folder);
public slots:
    // The server chose an action of one of our notes.
    void actionInvoked(uint id, const QString& action);
    // The server's id for the note just sent (actions name it).
    void idAssigned(uint id) { lastId_ = id; }

signals:
    void openFolderRequested(const QString& folder);

private:
    bool serverHasActions();

    bool useBus_;
    Sender sender_;
    uint lastId_ = 0;
    QString lastFolder_;
    bool listening_ = false;
};

}  // namespace quavrel
