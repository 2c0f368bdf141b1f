// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/app_identity.h"

#include <QApplication>

namespace quavrel {

void SetApplicationIdentity() {
    QApplication::setApplicationName(QStringLiteral("Quavrel"));
    QApplication::setOrganizationName(QStringLiteral("Tarnwick"));
    QApplication::setApplicationVersion(QStringLiteral(QUAVREL_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("example.tarnwick.Quavrel"));
}

}  // namespace quavrel
