// SPDX-License-Identifier: GPL-3.0-or-later
// One QApplication for every GUI test, on the offscreen platform, with a private settings
// folder per test process so that tests running side by side never share a store.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "app/app_identity.h"

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication app(argc, argv);
    quavrel::SetApplicationIdentity();  // as the program sets itself up
    QApplication::setQuitOnLastWindowClosed(false);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
