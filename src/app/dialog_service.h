// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every message box and file dialog of the program goes through one service, so that a
// test can answer them and read what was shown. Main thread only.
#include <QString>
#include <QStringList>

class QUrl;
class QWidget;

namespace quavrel {

enum class MsgIcon { None, Information, Warning, Error, Question };
// YesNoAll adds "Yes to All" and "No to All" to Yes and No.
enum class MsgButtons { Ok, YesNo, YesNoAll };
enum class MsgResult { Ok, Yes, No, YesToAll, NoToAll };

class DialogService {
public:
    virtual ~DialogService() = default;

    // A message box with the given icon, caption and buttons. `owner` may be null: the
    // box is then centred over the active window, as the desktop expects.
    virtual MsgResult message(QWidget* owner, MsgIcon icon, const QString& caption, const QString& text,
                              MsgButtons buttons = MsgButtons::Ok);
    // Several existing files; empty when cancelled. `filter` uses Qt's syntax.
    virtual QStringList openFileNames(QWidget* owner, const QString& folder, const QString& filter);
    // One existing file; empty when cancelled.
    virtual QString openFileName(QWidget* owner, const QString& folder, const QString& filter);
    // A folder, with a button for making a new one; empty when cancelled.
    virtual QString existingDirectory(QWidget* owner, const QString& title, const QString& start);
    // A file name to write, asking before an existing file is replaced; empty when cancelled.
    // `start` is a folder, or a file whose folder opens with its name filled in.
    virtual QString saveFileName(QWidget* owner, const QString& start, const QString& filter,
                                 const QString& defaultSuffix);
    // Hands a file, folder, web or mail address to the desktop. False when that failed.
    virtual bool openUrl(const QUrl& url);
};

// Unattended runs ("/AUTOMATE"): nobody reads the screen. Every message is also written to
// stderr (naming the file it concerns, see MessageSubject), and every box closes by itself
// after `seconds`, the time left shown in it: unanswered, a box is answered OK, a question
// No (No to All where offered). The program's start decides this once.
void SetUnattended(bool unattended, int seconds = 20);
bool Unattended();
// Closes the boxes of an unattended run that are open now, as unanswered (an interrupt
// ends the run and must not wait for them).
void CloseUnattendedBoxes();
// One line on stderr, "quavrel: " and `text` (its line breaks made blanks).
void SayOnStderr(const QString& text);

// While one lives, the unattended messages shown name `file` as the file they concern.
// Main thread; they nest.
class MessageSubject {
public:
    explicit MessageSubject(const QString& file);
    ~MessageSubject();
    MessageSubject(const MessageSubject&) = delete;
    MessageSubject& operator=(const MessageSubject&) = delete;

private:
    QString previous_;
};

// The service in use; the real dialogs unless a test installed its own.
DialogService& Dialogs();
// Installs `service` (not owned; null restores the real dialogs).
void SetDialogService(DialogService* service);

// Hands `url` to the desktop; when nothing there can open it, says so and names the path,
// so the user can open it by hand. False when it could not be opened.
bool OpenOrSay(QWidget* owner, const QUrl& url);

// The application's standard error box: the application title as caption, error icon.
void ShowStandardError(const QString& text);

// A file-dialog filter written as "Description|*.a;*.b" in Qt's "Description (*.a *.b)"
// form. A pattern list in parentheses inside the description is replaced by the real one,
// since Qt reads the patterns from the parentheses.
QString QtFileFilter(const QString& filter);

}  // namespace quavrel
