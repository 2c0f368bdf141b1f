// SPDX-License-Identifier: GPL-3.0-or-later
// One QApplication on the platform this executable is built for (QUAVREL_TEST_PLATFORM),
// whatever the environment names, set up as the program sets itself up.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "app/app_identity.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", QUAVREL_TEST_PLATFORM);
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication app(argc, argv);
    quavrel::SetApplicationIdentity();
    QApplication::setQuitOnLastWindowClosed(false);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
