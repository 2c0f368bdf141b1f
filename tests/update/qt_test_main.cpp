// SPDX-License-Identifier: GPL-3.0-or-later
// The update check needs an event loop: one QCoreApplication for every test.
#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
