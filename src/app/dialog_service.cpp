// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/dialog_service.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace quavrel {

namespace {

DialogService& RealDialogs() {
    static DialogService real;
    return real;
}

DialogService* installed = nullptr;

QWidget* OwnerOrActive(QWidget* owner) { return owner ? owner : QApplication::activeWindow(); }

bool unattended = false;
int unattendedSeconds = 20;
QString subject;                                 // the file the messages shown now concern
// The boxes of an unattended run open now, innermost last, each with its "unanswered" flag.
struct OpenBox {
    QMessageBox* box;
    bool* unanswered;
};
std::vector<OpenBox> unattendedBoxes;

QString ButtonNames(MsgButtons buttons) {
    switch (buttons) {
        case MsgButtons::Ok: return QStringLiteral("OK");
        case MsgButtons::YesNo: return QStringLiteral("Yes/No");
        case MsgButtons::YesNoAll: return QStringLiteral("Yes/Yes to All/No/No to All");
    }
    return QString();
}

MsgResult UnansweredResult(MsgButtons buttons) {
    switch (buttons) {
        case MsgButtons::Ok: return MsgResult::Ok;
        case MsgButtons::YesNo: return MsgResult::No;
        case MsgButtons::YesNoAll: return MsgResult::NoToAll;
    }
    return MsgResult::Ok;
}

QString UnansweredText(MsgButtons buttons, int seconds) {
    const QString closes =
        QCoreApplication::translate("DialogService", "Nobody is watching this run: this message closes by itself in %n second(s).",
                                    nullptr, seconds);
    if (buttons == MsgButtons::YesNo)
        return closes + u' ' + QCoreApplication::translate("DialogService", "Unanswered, the answer is No.");
    if (buttons == MsgButtons::YesNoAll)
        return closes + u' ' + QCoreApplication::translate("DialogService", "Unanswered, the answer is No to All.");
    return closes;
}

}  // namespace

MsgResult DialogService::message(QWidget* owner, MsgIcon icon, const QString& caption, const QString& text,
                                 MsgButtons buttons) {
    QMessageBox::Icon qicon = QMessageBox::NoIcon;
    switch (icon) {
        case MsgIcon::None: break;
        case MsgIcon::Information: qicon = QMessageBox::Information; break;
        case MsgIcon::Warning: qicon = QMessageBox::Warning; break;
        case MsgIcon::Error: qicon = QMessageBox::Critical; break;
        case MsgIcon::Question: qicon = QMessageBox::Question; break;
    }
    QMessageBox::StandardButtons qbuttons = QMessageBox::Ok;
    if (buttons == MsgButtons::YesNo) qbuttons = QMessageBox::Yes | QMessageBox::No;
    if (buttons == MsgButtons::YesNoAll)
        qbuttons = QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No | QMessageBox::NoToAll;
    QMessageBox box(qicon, caption, text, qbuttons, OwnerOrActive(owner));
    // Paths are long: the text may be selected and copied, and wraps inside the box.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    int answer = QMessageBox::NoButton;
    if (unattended) {
        // Said where a log keeps it, then shown for a while; nobody has to press a button.
        SayOnStderr((subject.isEmpty() ? QString() : QDir::toNativeSeparators(subject) + QStringLiteral(": ")) +
                    (caption.isEmpty() ? QString() : caption + QStringLiteral(": ")) + text +
                    (buttons == MsgButtons::Ok ? QString() : QStringLiteral(" [") + ButtonNames(buttons) + u']'));
        int left = std::max(unattendedSeconds, 0);
        bool unanswered = left == 0;
        if (!unanswered) {
            QTimer countdown;
            countdown.setInterval(1000);
            QObject::connect(&countdown, &QTimer::timeout, &box, [&] {
                if (--left > 0) {
                    box.setInformativeText(UnansweredText(buttons, left));
                    return;
                }
                unanswered = true;
                box.done(QMessageBox::NoButton);
            });
            box.setInformativeText(UnansweredText(buttons, left));
            countdown.start();
            unattendedBoxes.push_back(OpenBox{&box, &unanswered});
            answer = box.exec();
            std::erase_if(unattendedBoxes, [&](const OpenBox& open) { return open.box == &box; });
        }
        if (unanswered) {
            const MsgResult result = UnansweredResult(buttons);
            if (buttons != MsgButtons::Ok)
                SayOnStderr(result == MsgResult::NoToAll ? QStringLiteral("unanswered: No to All")
                                                         : QStringLiteral("unanswered: No"));
            return result;
        }
    } else {
        answer = box.exec();
    }
    switch (answer) {
        case QMessageBox::Yes: return MsgResult::Yes;
        case QMessageBox::YesToAll: return MsgResult::YesToAll;
        case QMessageBox::NoToAll: return MsgResult::NoToAll;
        case QMessageBox::No: return MsgResult::No;
        default: return buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::No;
    }
}

QStringList DialogService::openFileNames(QWidget* owner, const QString& folder, const QString& filter) {
    return QFileDialog::getOpenFileNames(OwnerOrActive(owner), QString(), folder, filter);
}

QString DialogService::openFileName(QWidget* owner, const QString& folder, const QString& filter) {
    return QFileDialog::getOpenFileName(OwnerOrActive(owner), QString(), folder, filter);
}

QString DialogService::existingDirectory(QWidget* owner, const QString& title, const QString& start) {
    return QFileDialog::getExistingDirectory(OwnerOrActive(owner), title, start, QFileDialog::ShowDirsOnly);
}

QString DialogService::saveFileName(QWidget* owner, const QString& start, const QString& filter,
                                    const QString& defaultSuffix) {
    QFileDialog dialog(OwnerOrActive(owner), QString(), start, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().constFirst();
}

bool DialogService::openUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

void SetUnattended(bool on, int seconds) {
    unattended = on;
    unattendedSeconds = seconds;
}

bool Unattended() { return unattended; }

void CloseUnattendedBoxes() {
    // Each box leaves the list only when its exec returns, after this.
    for (const OpenBox& open : unattendedBoxes) {
        *open.unanswered = true;
        open.box->done(QMessageBox::NoButton);
    }
}

void SayOnStderr(const QString& text) {
    QString line = text;
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ').replace(u'\r', u' ');
    const QByteArray bytes = (QStringLiteral("quavrel: ") + line + u'\n').toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

MessageSubject::MessageSubject(const QString& file) : previous_(subject) { subject = file; }

MessageSubject::~MessageSubject() { subject = previous_; }

DialogService& Dialogs() { return installed ? *installed : RealDialogs(); }

void SetDialogService(DialogService* service) { installed = service; }

bool OpenOrSay(QWidget* owner, const QUrl& url) {
    if (Dialogs().openUrl(url)) return true;
    const QString where = url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : url.toString();
    Dialogs().message(owner, MsgIcon::Warning, QApplication::applicationDisplayName(),
                      QCoreApplication::translate("DialogService",
                                                  "No program on this desktop could open:\n%1\n\nOpen it with your file manager or browser.")
                          .arg(where));
    return false;
}

void ShowStandardError(const QString& text) {
    Dialogs().message(nullptr, MsgIcon::Error, QApplication::applicationDisplayName(), text);
}

QString QtFileFilter(const QString& filter) {
    const qsizetype bar = filter.indexOf(u'|');
    if (bar < 0) return filter;
    QString description = filter.left(bar);
    description.remove(QRegularExpression(QStringLiteral("\\s*\\([^)]*\\)")));
    QStringList patterns = filter.mid(bar + 1).split(u';', Qt::SkipEmptyParts);
    return description.trimmed() + QStringLiteral(" (") + patterns.join(u' ') + u')';
}

}  // namespace quavrel
