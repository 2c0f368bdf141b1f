// SPDX-License-Identifier: GPL-3.0-or-later
// Window captions as the X server holds them (what the desktop's title bars show): exactly
// the program's own texts, with nothing appended by the toolkit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <memory>
#include <string>

#include "app/dialog_service.h"
#include "app/progress_form.h"
#include "gui_test_support.h"
#include "app/settings/settings_form.h"
#include "support/temp_dir.h"

namespace quavrel::test {
namespace {

// The window's _NET_WM_NAME as xprop reads it from the X server.
std::string XCaption(QWidget& window) {
    QCoreApplication::processEvents();
    std::string out;
    if (RunProgram({"xprop", "-id", std::to_string(window.winId()), "_NET_WM_NAME"}, &out) != 0) return "xprop failed";
    // _NET_WM_NAME(UTF8_STRING) = "the caption"
    const auto first = out.find('"');
    const auto last = out.rfind('"');
    if (first == std::string::npos || last == first) return "no caption in: " + out;
    return out.substr(first + 1, last - first - 1);
}

std::string ShownCaption(QWidget& window) {
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return "never shown";
    return XCaption(window);
}

TEST(WindowCaptions, AreExactlyTheProgramsTexts) {
    auto scripted = std::make_unique<ScriptedDialogs>();  // start-up messages, if any, stay unseen
    MainWindowFixture f;
    Tmainform& w = f.window();
    EXPECT_EQ(ShownCaption(w), std::string("Quavrel ") + QUAVREL_VERSION);
    EXPECT_EQ(ShownCaption(*w.settingsForm()), "Settings");
    w.settingsForm()->hide();
    EXPECT_EQ(ShownCaption(*w.progressForm()), "Progress...");
    w.progressForm()->hide();

    // A message box of the program's own dialog service, read while it is up.
    scripted.reset();
    std::string boxCaption = "no box";
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box) return;
        boxCaption = QTest::qWaitForWindowExposed(box) ? XCaption(*box) : "never shown";
        box->close();
    });
    Dialogs().message(&w, MsgIcon::Warning, QStringLiteral("Warning"), QStringLiteral("A warning."));
    EXPECT_EQ(boxCaption, "Warning");
}

}  // namespace
}  // namespace quavrel::test
