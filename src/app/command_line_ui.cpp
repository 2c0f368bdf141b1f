// Tmainform: the command line, "/AUTOMATE", and files and folders dropped on the window.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include "app/file_list_model.h"
#include "app/file_list_view.h"
#include "app/main_window.h"
#include "engine/midi_files.h"

namespace quavrel {

namespace {

bool IsAutomateSwitch(const QStringList& arguments) {
    return !arguments.isEmpty() && arguments.first().toUpper() == QLatin1String("/AUTOMATE");
}

QStringList LocalPaths(const QMimeData* mime) {
    QStringList paths;
    if (!mime || !mime->hasUrls()) return paths;
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile()) paths.append(url.toLocalFile());
    }
    return paths;
}

}  // namespace

void Tmainform::Run(const QStringList& arguments) {
    if (!IsAutomateSwitch(arguments)) show();
    QTimer::singleShot(0, this, [this, arguments] { FormShow(arguments); });
}

void Tmainform::FormShow(const QStringList& arguments) {
    for (const QString& argument : arguments) {
        if (IsMidiFile(QFile::encodeName(argument).toStdString())) addfile(argument);
        if (QFileInfo(argument).isDir()) PendingFolders.append(argument);
    }
    if (IsAutomateSwitch(arguments)) Automated = true;  // the window is never shown
    processfolder();
}

void Tmainform::automatedNext() {
    if (listModel()->count() > 0) {
        Convert();
    } else {
        terminateAutomated(1);
    }
}

void Tmainform::terminateAutomated(int exitCode) {
    // Ends at once, without the closing steps: nothing is saved.
    PendingFolders.clear();
    closed_ = true;
    exitWith(exitCode);
}

void Tmainform::WMDropFiles(const QStringList& paths) {
    for (const QString& dropped : paths) {
        if (IsMidiFile(QFile::encodeName(dropped).toStdString())) addfile(dropped);
        if (QFileInfo(dropped).isDir()) PendingFolders.append(dropped);
    }
    processfolder();
}

void Tmainform::dragEnterEvent(QDragEnterEvent* event) {
    if (!LocalPaths(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void Tmainform::dragMoveEvent(QDragMoveEvent* event) {
    if (!LocalPaths(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void Tmainform::dropEvent(QDropEvent* event) {
    const QStringList paths = LocalPaths(event->mimeData());
    if (paths.isEmpty()) return;
    event->acceptProposedAction();
    // The scan dialog is modal: run it after the drop has been answered.
    QTimer::singleShot(0, this, [this, paths] { WMDropFiles(paths); });
}

}  // namespace quavrel
