// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/dialog_service.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QRegularExpression>
#include <QUrl>

namespace quavrel {

namespace {

DialogService& RealDialogs() {
    static DialogService real;
    return real;
}

DialogService* installed = nullptr;

QWidget* OwnerOrActive(QWidget* owner) { return owner ? owner : QApplication::activeWindow(); }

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
    const int answer = box.exec();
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
