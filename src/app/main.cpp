// quavrel: the desktop program. Creates the application, the main window (which creates
// the scan and progress windows), and runs until the main window closes.
#include <QApplication>
#include <QStringList>

#include "app/app_identity.h"
#include "app/main_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    quavrel::SetApplicationIdentity();
    // The main window decides when the program ends: an unattended run shows only the
    // progress window, whose closing must not end the program.
    QApplication::setQuitOnLastWindowClosed(false);

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();  // the program itself

    quavrel::Tmainform window;
    window.Run(arguments);
    return QApplication::exec();
}
