// SPDX-License-Identifier: GPL-3.0-or-later
// The window in German and French: the program's own texts, Qt's dialog buttons and the
// numbers follow the locale; back in English the texts are exactly the original ones.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include "app/app_translations.h"
#include "app/engine_texts.h"
#include "app/file_list_model.h"
#include "app/progress_form.h"
#include "gui_test_support.h"

namespace quavrel::test {
namespace {

struct LanguageCase {
    const char* name;
    QLocale locale;
    const char* convert;   // the toolbar's "Convert"
    const char* duration;  // the list's "Duration" column
    const char* cancel;    // Qt's own Cancel button
    const char* files;     // "File 2 of 2" in the progress window
    const char* speed;     // a decimal number, as the language writes it, before its unit
};

void PrintTo(const LanguageCase& c, std::ostream* os) { *os << c.name; }

class Languages : public ::testing::TestWithParam<LanguageCase> {
protected:
    // The process's language is English again whatever the test found.
    void TearDown() override { InstallTranslations(QLocale(QLocale::English, QLocale::UnitedStates), QUAVREL_QM_DIR); }
};

QString ToolText(Tmainform& w, const char* caption) {
    const auto* a = w.findChild<QAction*>(QStringLiteral("tool ") + caption);
    return a ? a->text() : QString();
}

TEST_P(Languages, WindowTextsQtButtonsAndNumbersFollowTheLocale) {
    const LanguageCase& c = GetParam();
    const bool own = InstallTranslations(c.locale, QUAVREL_QM_DIR);
    if (c.locale.language() != QLocale::English) {
        ASSERT_TRUE(own) << "no translation in " << QUAVREL_QM_DIR;
    }
    ScriptedDialogs dialogs;
    MainWindowFixture f;
    EXPECT_EQ(ToolText(f.window(), "Convert"), c.convert);
    EXPECT_EQ(f.rows().headerData(TFileListModel::ColDuration, Qt::Horizontal).toString(), c.duration);
    QDialogButtonBox buttons(QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text().remove(u'&'), c.cancel) << "Qt's own translation";

    TProgressForm form(nullptr);
    form.BatchStarted(nullptr, 1, 2, 6000.0);
    QTest::qWait(1100);
    form.convProgress(10, 50);
    form.BatchFinished(2, 0);
    const QString figures = form.figuresText();
    EXPECT_TRUE(figures.startsWith(c.files)) << figures.toStdString();
    EXPECT_TRUE(figures.contains(QRegularExpression(c.speed))) << figures.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Window, Languages,
    ::testing::Values(LanguageCase{"German", QLocale(QLocale::German, QLocale::Germany), "Umwandeln", "Dauer",
                                   "Abbrechen", "Datei 2 von 2", "\\d,\\d-fache Echtzeit"},
                      LanguageCase{"French", QLocale(QLocale::French, QLocale::France), "Convertir", "Durée",
                                   "Annuler", "Fichier 2 sur 2", "\\d,\\d × temps réel"},
                      LanguageCase{"English", QLocale(QLocale::English, QLocale::UnitedStates), "Convert",
                                   "Duration", "Cancel", "File 2 of 2", "\\d\\.\\dx realtime"}),
    [](const auto& info) { return std::string(info.param.name); });

// Refusals with numbers in them reach the window in its language, numbers and names kept.
TEST(EngineTexts, RefusalsWithNumbersAreTranslated) {
    struct Row {
        const char* text;
        const char* german;
    };
    const Row rows[] = {
        {"M4A at 8000 Hz stereo takes only 64 kbit/s: 320 kbit/s cannot be written at that samplerate. Please choose "
         "another bitrate or samplerate.",
         "M4A mit 8000 Hz Stereo nimmt nur 64 kbit/s: 320 kbit/s lassen sich mit dieser Abtastrate nicht schreiben. "
         "Bitte wählen Sie eine andere Bitrate oder Abtastrate."},
        {"WMA format 500 of codec 0 (Windows Media Audio 1) cannot be used: its formats are numbered 0 to 105.",
         "Das WMA-Format 500 des Codecs 0 (Windows Media Audio 1) lässt sich nicht verwenden: Seine Formate sind von 0 "
         "bis 105 nummeriert."},
        {"MP3 at 48000 Hz takes 32 to 320 kbit/s: 16 kbit/s cannot be written at that samplerate. Please choose another "
         "bitrate or samplerate.",
         "MP3 mit 48000 Hz nimmt 32 bis 320 kbit/s: 16 kbit/s lassen sich mit dieser Abtastrate nicht schreiben. Bitte "
         "wählen Sie eine andere Bitrate oder Abtastrate."},
        // A path and a cause from elsewhere stay as they are; the pool's own form wins over the plain one.
        {"Cannot use the SoundFont /srv/fonts/broken.sf2 of the pool: no sfbk chunk",
         "Der SoundFont /srv/fonts/broken.sf2 des Vorrats kann nicht verwendet werden: no sfbk chunk"},
        {"The SoundFont pool /srv/no fonts is not a folder", "Der SoundFont-Vorrat /srv/no fonts ist kein Ordner"},
        {"A text no table knows", "A text no table knows"},
    };
    ASSERT_TRUE(InstallTranslations(QLocale(QLocale::German, QLocale::Germany), QUAVREL_QM_DIR));
    for (const Row& r : rows) EXPECT_EQ(EngineText(r.text).toStdString(), r.german);
    InstallTranslations(QLocale(QLocale::English, QLocale::UnitedStates), QUAVREL_QM_DIR);
    for (const Row& r : rows) EXPECT_EQ(EngineText(r.text).toStdString(), r.text) << "English as written";
}

}  // namespace
}  // namespace quavrel::test
