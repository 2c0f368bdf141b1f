// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialog: every page's controls write their fields at once, creation shows
// the record, the AMR bitrate list follows the sample rate, the navigation shows pages.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <variant>

#include "gui_test_support.h"
#include "app/settings/settings_form.h"
#include "support/temp_dir.h"
#include "engine/audio_engine.h"
#include "support/sf2_writer.h"
#include "support/temp_dir.h"
#include "writers/wma_catalogue.h"

namespace quavrel::test {
namespace {

struct SettingsFixture : ::testing::Test {
    ScriptedDialogs dialogs;
    TConfig config;
    WMACatalogue catalogue;
    std::unique_ptr<Tsettingsform> form;

    void create() { form = std::make_unique<Tsettingsform>(config, catalogue, "9.8.7"); }
    template <typename T>
    T* control(const char* name) {
        T* c = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    QStringList entries(const char* name) {
        QStringList out;
        QComboBox* box = control<QComboBox>(name);
        for (int i = 0; i < box->count(); ++i) out.append(box->itemText(i));
        return out;
    }
};

using IntField = int TConfig::*;
using BoolField = bool TConfig::*;

struct ControlCase {
    const char* page;     // page object name
    const char* control;  // control object name
    std::variant<IntField, BoolField> field;
    int value;            // list index, slider position, or 1/0 for a check box
};

void PrintTo(const ControlCase& c, std::ostream* os) { *os << c.page << "/" << c.control << "=" << c.value; }

class ControlWrites : public SettingsFixture, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(ControlWrites, ChangingTheControlWritesItsField) {
    create();
    const ControlCase& c = GetParam();
    QWidget* page = form->findChild<QWidget*>(QString::fromLatin1(c.page));
    ASSERT_NE(page, nullptr);
    QWidget* w = page->findChild<QWidget*>(QString::fromLatin1(c.control));
    ASSERT_NE(w, nullptr) << c.control << " is not on page " << c.page;
    if (auto* box = qobject_cast<QComboBox*>(w)) box->setCurrentIndex(c.value);
    if (auto* slider = qobject_cast<QSlider*>(w)) slider->setValue(c.value);
    if (auto* spin = qobject_cast<QSpinBox*>(w)) spin->setValue(c.value);
    if (auto* check = qobject_cast<QCheckBox*>(w)) check->setChecked(c.value != 0);
    if (auto* spin = qobject_cast<QSpinBox*>(w)) spin->setValue(c.value);
    if (auto* f = std::get_if<IntField>(&c.field)) {
        EXPECT_EQ(config.**f, c.value) << c.control;
    }
    if (auto* f = std::get_if<BoolField>(&c.field)) {
        EXPECT_EQ(config.**f, c.value != 0) << c.control;
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, ControlWrites, ::testing::Values(
    ControlCase{"general", "openfolder", &TConfig::openfolder, 1},
    ControlCase{"general", "recurse", &TConfig::recurse, 1},
    ControlCase{"general", "askoverwrite", &TConfig::askoverwrite, 0},
    ControlCase{"general", "postprocessing", &TConfig::postprocessing, 0},
    ControlCase{"general", "Checkupdates", &TConfig::checkupdates, 0},
    ControlCase{"general", "tags", &TConfig::tags, 0},
    ControlCase{"general", "jobs", &TConfig::jobs, 3},
    ControlCase{"general", "interpolation", &TConfig::interpolation, 1},
    ControlCase{"general", "ending", &TConfig::ending, 1},
    ControlCase{"general", "maxtail", &TConfig::maxtail, 120},
    ControlCase{"general", "loops", &TConfig::loops, 2},
    ControlCase{"general", "loopfade", &TConfig::loopfade, 5},
    ControlCase{"general", "localfonts", &TConfig::localfonts, 0},
    ControlCase{"general", "normalize", &TConfig::normalize, 1},
    ControlCase{"general", "normalizelufs", &TConfig::normalizelufs, -23},
    ControlCase{"general", "textencoding", &TConfig::textencoding, 3},
    ControlCase{"stems", "stems", &TConfig::stems, 2},
    ControlCase{"stems", "stemeffects", &TConfig::stemeffects, 1},
    ControlCase{"stems", "labels", &TConfig::labels, 1},
    ControlCase{"stems", "audit", &TConfig::audit, 0},
    ControlCase{"sf2", "polyphony", &TConfig::polyphony, 4096},
    ControlCase{"stems", "layout", &TConfig::layout, 1},
    ControlCase{"stems", "stembalance", &TConfig::stembalance, 1},
    ControlCase{"stems", "variants", &TConfig::variants, 64},
    ControlCase{"stems", "seed", &TConfig::seed, 2147483647},
    ControlCase{"mp3", "mp3srate", &TConfig::mp3srate, 7},
    ControlCase{"mp3", "mp3mode", &TConfig::mp3mode, 4},
    ControlCase{"mp3", "mp3bitrate", &TConfig::mp3bitrate, 14},
    ControlCase{"mp3", "mp3private", &TConfig::mp3private, 1},
    ControlCase{"mp3", "mp3original", &TConfig::mp3original, 1},
    ControlCase{"mp3", "mp3copyright", &TConfig::mp3copyright, 1},
    ControlCase{"mp3", "mp3crc", &TConfig::mp3crc, 1},
    ControlCase{"mp3", "mp3vbr", &TConfig::mp3vbr, 1},
    ControlCase{"ogg", "oggsrate", &TConfig::oggsrate, 3},
    ControlCase{"ogg", "oggmode", &TConfig::oggmode, 2},
    ControlCase{"ogg", "oggquality", &TConfig::oggquality, 10},
    ControlCase{"wav", "wavsrate", &TConfig::wavsrate, 1},
    ControlCase{"wav", "wavmode", &TConfig::wavmode, 2},
    ControlCase{"wav", "wavbps", &TConfig::wavbps, 5},
    ControlCase{"amr", "amrsamplerate", &TConfig::amrsamplerate, 0},
    ControlCase{"amr", "amrbitrate", &TConfig::amrbitrate, 3},
    ControlCase{"flac", "flacrate", &TConfig::flacsamplerate, 8},
    ControlCase{"flac", "flacmode", &TConfig::flacmode, 1},
    ControlCase{"flac", "flaclevel", &TConfig::flaccompression, 8},
    ControlCase{"flac", "flacsubset", &TConfig::flacnonsubset, 1},
    ControlCase{"ape", "aperate", &TConfig::apesamplerate, 2},
    ControlCase{"ape", "apemode", &TConfig::apemode, 2},
    ControlCase{"ape", "apelevel", &TConfig::apecompression, 5},
    ControlCase{"opus", "opusmode", &TConfig::opusmode, 2},
    ControlCase{"opus", "opusbitrate", &TConfig::opusbitrate, 96},
    ControlCase{"opus", "opusbitratemode", &TConfig::opusbitratemode, 2},
    ControlCase{"m4a", "m4arate", &TConfig::m4asrate, 8},
    ControlCase{"m4a", "m4amode", &TConfig::m4amode, 1},
    ControlCase{"m4a", "m4abitrate", &TConfig::m4abitrate, 320}),
    [](const ::testing::TestParamInfo<ControlCase>& info) { return std::string(info.param.control); });

TEST_F(SettingsFixture, ListsHoldTheirEntriesInStoredOrder) {
    create();
    EXPECT_EQ(entries("mp3srate"), QStringList({"Same As Original", "48000", "44100", "32000", "22050", "16000", "11025", "8000"}));
    EXPECT_EQ(entries("mp3mode"), QStringList({"Same As Original", "Stereo", "Joint Stereo", "Dual Channel", "Mono"}));
    EXPECT_EQ(entries("mp3bitrate").size(), 15);
    EXPECT_EQ(entries("mp3bitrate").first(), "320");
    EXPECT_EQ(entries("mp3bitrate").last(), "16");
    EXPECT_EQ(entries("wavsrate").first(), "Same As Original");
    EXPECT_EQ(entries("wavsrate").at(1), "96000");
    EXPECT_EQ(entries("flacrate"), entries("wavsrate"));
    EXPECT_EQ(entries("aperate"), entries("wavsrate"));
    EXPECT_EQ(entries("oggsrate"), entries("mp3srate"));
    EXPECT_EQ(entries("wavbps"), QStringList({"Same As Original", "8 bit Integer", "16 bit integer", "24 bit integer",
                                              "32 bit integer", "32 bit IEEE float"}));
    EXPECT_EQ(entries("amrsamplerate"), QStringList({"16000", "8000"}));
    EXPECT_EQ(control<QSlider>("apelevel")->minimum(), 1);
    EXPECT_EQ(control<QSlider>("apelevel")->maximum(), 5);
    EXPECT_EQ(control<QSlider>("oggquality")->maximum(), 10);
    EXPECT_EQ(control<QSlider>("flaclevel")->maximum(), 8);
    EXPECT_EQ(control<QSlider>("sflevel")->maximum(), 100);
    EXPECT_EQ(entries("opusbitratemode"), QStringList({"VBR", "Constrained VBR", "CBR"}));
    EXPECT_EQ(entries("m4arate"), entries("wavsrate"));
    EXPECT_EQ(control<QSpinBox>("opusbitrate")->minimum(), 32);
    EXPECT_EQ(control<QSpinBox>("opusbitrate")->maximum(), 256);
    EXPECT_EQ(control<QSpinBox>("m4abitrate")->minimum(), 64);
    EXPECT_EQ(control<QSpinBox>("m4abitrate")->maximum(), 320);
    EXPECT_EQ(control<QSpinBox>("polyphony")->minimum(), 8);
    EXPECT_EQ(control<QSpinBox>("polyphony")->maximum(), 4096);
    EXPECT_EQ(control<QSpinBox>("polyphony")->value(), 256);
}

// Numbers carry their unit: a list's entries stay as listed with the unit beside them, a
// slider's value stands beside it and follows it, whether moved or shown from the record.
struct ValueShown {
    const char* control;
    const char* label;     // the label's object name
    const char* expected;  // its text with the record below
};
void PrintTo(const ValueShown& v, std::ostream* os) { *os << v.label; }

class ValuesShowTheirUnit : public SettingsFixture, public ::testing::WithParamInterface<ValueShown> {};

TEST_P(ValuesShowTheirUnit, BesideTheControl) {
    config.oggquality = 7;
    config.flaccompression = 3;
    config.apecompression = 2;
    create();
    QLabel* label = control<QLabel>(GetParam().label);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QString::fromLatin1(GetParam().expected));
    if (auto* slider = form->findChild<QSlider*>(QString::fromLatin1(GetParam().control)); slider && slider->objectName() != "sflevel") {
        slider->setValue(slider->minimum());
        EXPECT_EQ(label->text(), QString::number(slider->minimum())) << "the value follows the slider";
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, ValuesShowTheirUnit, ::testing::Values(
    ValueShown{"mp3srate", "mp3srateunit", "Hz"},
    ValueShown{"mp3bitrate", "mp3bitrateunit", "kbit/s"},
    ValueShown{"wavsrate", "wavsrateunit", "Hz"},
    ValueShown{"amrsamplerate", "amrsamplerateunit", "Hz"},
    ValueShown{"amrbitrate", "amrbitrateunit", "kbit/s"},
    ValueShown{"oggquality", "oggqualityvalue", "7"},
    ValueShown{"flaclevel", "flaclevelvalue", "3"},
    ValueShown{"apelevel", "apelevelvalue", "2"}),
    [](const ::testing::TestParamInfo<ValueShown>& info) { return std::string(info.param.label); });

// Warnings and links take their colours from the palette, so that they read on a dark theme.
TEST_F(SettingsFixture, WarningAndLinksReadOnADarkPalette) {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x22, 0x20, 0x20));
    dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    const QPalette before = QApplication::palette();
    QApplication::setPalette(dark);
    create();
    QApplication::setPalette(before);
    const QColor warning = control<QLabel>("amrnote")->palette().color(QPalette::WindowText);
    EXPECT_GT(warning.lightness(), 128) << "light text on the dark window";
    EXPECT_GT(warning.red(), warning.green()) << "still a warning red";
    for (const char* link : {"weblink", "maillink"}) {
        EXPECT_FALSE(control<QLabel>(link)->text().contains("color")) << link << " has a colour of its own";
    }
}

TEST_F(SettingsFixture, CreationShowsTheRecordAndStoresNothingNew) {
    config.mp3bitrate = 3;
    config.mp3vbr = true;
    config.oggquality = 9;
    config.wavbps = 4;
    config.flaccompression = 1;
    config.apecompression = 4;
    config.recurse = true;
    config.amrsamplerate = 0;
    config.amrbitrate = 8;
    config.soundfont = "/fonts/x.sf2";
    config.opusbitrate = 96;
    config.opusbitratemode = 1;
    config.m4abitrate = 256;
    config.m4asrate = 2;
    const TConfig before = config;
    create();
    EXPECT_EQ(control<QSpinBox>("opusbitrate")->value(), 96);
    EXPECT_EQ(control<QComboBox>("opusbitratemode")->currentText(), "Constrained VBR");
    EXPECT_EQ(control<QSpinBox>("m4abitrate")->value(), 256);
    EXPECT_EQ(control<QComboBox>("m4arate")->currentText(), "48000");
    EXPECT_EQ(control<QComboBox>("mp3bitrate")->currentText(), "192");
    EXPECT_TRUE(control<QCheckBox>("mp3vbr")->isChecked());
    EXPECT_EQ(control<QSlider>("oggquality")->value(), 9);
    EXPECT_EQ(control<QComboBox>("wavbps")->currentText(), "32 bit integer");
    EXPECT_EQ(control<QSlider>("flaclevel")->value(), 1);
    EXPECT_EQ(control<QSlider>("apelevel")->value(), 4);
    EXPECT_TRUE(control<QCheckBox>("recurse")->isChecked());
    EXPECT_EQ(control<QComboBox>("amrbitrate")->currentText(), " 6.60");
    EXPECT_EQ(control<QLineEdit>("sfname")->text(), "/fonts/x.sf2");
    EXPECT_EQ(control<QLabel>("Label11")->text(), "Version 9.8.7");
    EXPECT_EQ(config.amrbitrate, before.amrbitrate);
    EXPECT_EQ(config.mp3bitrate, before.mp3bitrate);
    EXPECT_EQ(config.soundfont, before.soundfont);
}

TEST_F(SettingsFixture, StoredIndexOutsideItsListShowsTheNearestEntry) {
    config.mp3bitrate = 99;
    create();
    EXPECT_EQ(control<QComboBox>("mp3bitrate")->currentText(), "16");
    EXPECT_EQ(config.mp3bitrate, 99);  // showing stores nothing
}

// A bit rate the MP3 sample rate cannot take is named on the page while it is chosen.
TEST_F(SettingsFixture, Mp3PageNamesABitRateTheRateCannotTake) {
    config.mp3srate = 1;  // 48000 Hz
    config.mp3bitrate = 5;
    create();
    QLabel* problem = control<QLabel>("mp3problem");
    EXPECT_TRUE(problem->isHidden());
    control<QComboBox>("mp3bitrate")->setCurrentIndex(14);  // 16 kbit/s
    EXPECT_FALSE(problem->isHidden());
    EXPECT_TRUE(problem->text().startsWith("MP3 at 48000 Hz takes 32 to 320 kbit/s: 16 kbit/s cannot be written"))
        << problem->text().toStdString();
    control<QComboBox>("mp3srate")->setCurrentIndex(7);  // 8000 Hz takes it
    EXPECT_TRUE(problem->isHidden());
}

// The M4A page names a bit rate its sample rate cannot reach while the number is typed in.
TEST_F(SettingsFixture, M4aPageNamesABitRateTheRateCannotReach) {
    config.m4asrate = 8;  // 8000 Hz
    config.m4abitrate = 64;
    create();
    QLabel* problem = control<QLabel>("m4aproblem");
    EXPECT_TRUE(problem->isHidden()) << problem->text().toStdString();
    control<QSpinBox>("m4abitrate")->setValue(320);
    EXPECT_FALSE(problem->isHidden());
    EXPECT_EQ(problem->text(), "M4A at 8000 Hz stereo takes only 64 kbit/s: 320 kbit/s cannot be written at that "
                               "samplerate. Please choose another bitrate or samplerate.");
    control<QComboBox>("m4arate")->setCurrentIndex(1);  // 96000 Hz takes it
    EXPECT_TRUE(problem->isHidden());
}

// A stored WMA format the chosen codec does not list is named on the WMA page.
TEST_F(SettingsFixture, WmaPageNamesAFormatTheCodecDoesNotList) {
    if (!WMACatalogue::Bind()) GTEST_SKIP() << "no WMA encoders";
    create();
    catalogue.configwma(config);
    form->refreshWmaLists();
    QLabel* problem = control<QLabel>("wmaproblem");
    EXPECT_TRUE(problem->isHidden()) << problem->text().toStdString();
    config.wmaformat = 500;
    form->refreshWmaLists();
    EXPECT_FALSE(problem->isHidden());
    const std::string last = std::to_string(catalogue.WMAFormatList().size() - 1);
    EXPECT_EQ(problem->text().toStdString(), "WMA format 500 of codec " + std::to_string(config.wmacodec) + " (" +
                                                 catalogue.WMACodecList()[static_cast<std::size_t>(config.wmacodec)] +
                                                 ") cannot be used: its formats are numbered 0 to " + last + ".");
    control<QComboBox>("wmaformat")->setCurrentIndex(1);  // picking a format clears it
    EXPECT_TRUE(problem->isHidden());
}

TEST_F(SettingsFixture, AmrBitrateListFollowsTheSampleRate) {
    config.amrsamplerate = 0;
    config.amrbitrate = 2;
    create();
    QComboBox* rate = control<QComboBox>("amrsamplerate");
    QComboBox* bitrate = control<QComboBox>("amrbitrate");
    EXPECT_EQ(bitrate->count(), 9);
    EXPECT_EQ(bitrate->currentText(), "19.85");

    rate->setCurrentIndex(1);  // 8000 Hz: AMR-NB
    EXPECT_EQ(entries("amrbitrate"), QStringList({"12.20", "10.20", " 7.95", " 7.40", " 6.70", " 5.90", " 5.15", " 4.75"}));
    EXPECT_EQ(bitrate->currentText(), "12.20");
    EXPECT_EQ(config.amrsamplerate, 1);
    EXPECT_EQ(config.amrbitrate, 2);  // changes only when a bitrate is picked

    rate->setCurrentIndex(0);  // back to 16000 Hz: AMR-WB
    EXPECT_EQ(entries("amrbitrate"), QStringList({"23.85", "23.05", "19.85", "18.25", "15.85", "14.25", "12.65", " 8.85", " 6.60"}));
    EXPECT_EQ(bitrate->currentText(), "23.85");
    bitrate->setCurrentIndex(5);
    EXPECT_EQ(config.amrbitrate, 5);
}

TEST_F(SettingsFixture, NavigationShowsThePageOfTheNode) {
    create();
    auto* tree = control<QTreeWidget>("NavTreeView1");
    auto* pages = control<QStackedWidget>("Notebook1");
    ASSERT_EQ(tree->topLevelItemCount(), 14);
    const char* texts[] = {"General", "SoundFont", "MP3", "WMA", "OGG", "WAV", "AMR", "FLAC", "APE", "OPUS", "M4A", "Stems", "Rehearsal", "About"};
    const char* names[] = {"general", "sf2", "mp3", "wma", "ogg", "wav", "amr", "flac", "ape", "opus", "m4a", "stems", "rehearsal", "about"};
    for (int i = 0; i < 14; ++i) {
        tree->setCurrentItem(tree->topLevelItem(i));
        EXPECT_EQ(tree->topLevelItem(i)->text(0), texts[i]);
        EXPECT_EQ(pages->currentWidget()->objectName(), names[i]);
    }
    form->showNode(Tsettingsform::NodeGeneral);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->currentPage(), 0);
    EXPECT_FALSE(form->isModal());
    form->findChild<QPushButton*>("Button1")->click();  // Ok hides
    EXPECT_FALSE(form->isVisible());
}

// The dataset settings act on stems only (a piece without stems is written as ever): their
// lists are enabled with stems, whatever the labels say, and a line says why they are off.
struct DatasetCase {
    const char* name;
    int stems;
    bool labels;
    bool datasetApplies;
};

void PrintTo(const DatasetCase& c, std::ostream* os) { *os << c.name; }

class DatasetControls : public SettingsFixture, public ::testing::WithParamInterface<DatasetCase> {};

TEST_P(DatasetControls, AreEnabledWithStems) {
    const DatasetCase& c = GetParam();
    config.stems = c.stems;
    config.labels = c.labels;
    config.layout = 1;
    config.stembalance = 1;
    const TConfig before = config;
    create();
    form->showNode(Tsettingsform::NodeStems);  // shown, so that visibility is the page's own
    EXPECT_EQ(config, before) << "showing the page stores nothing";
    EXPECT_EQ(control<QComboBox>("layout")->currentIndex(), 1);
    EXPECT_EQ(control<QComboBox>("stembalance")->currentIndex(), 1);
    EXPECT_EQ(control<QComboBox>("layout")->isEnabled(), c.datasetApplies);
    EXPECT_EQ(control<QComboBox>("stembalance")->isEnabled(), c.datasetApplies);
    EXPECT_EQ(control<QComboBox>("stemeffects")->isEnabled(), c.stems != 0);
    // The note audit follows the rendering that writes stems or labels.
    EXPECT_EQ(control<QCheckBox>("audit")->isEnabled(), c.stems != 0 || c.labels);
    EXPECT_FALSE(control<QCheckBox>("audit")->toolTip().isEmpty());
    EXPECT_EQ(control<QLabel>("datasetnote")->isVisible(), !c.datasetApplies);
    EXPECT_FALSE(control<QComboBox>("layout")->toolTip().isEmpty());
    EXPECT_FALSE(control<QComboBox>("stembalance")->toolTip().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Settings, DatasetControls, ::testing::Values(
    DatasetCase{"StemsOff", 0, false, false},
    DatasetCase{"LabelsWithoutStems", 0, true, false},
    DatasetCase{"StemsPerChannel", 1, false, true},
    DatasetCase{"StemsPerInstrumentWithLabels", 2, true, true}),
    [](const ::testing::TestParamInfo<DatasetCase>& info) { return std::string(info.param.name); });

// Choosing stems on the page enables the dataset settings at once, and choosing none again
// disables them, their values kept for the next time stems are on.
TEST_F(SettingsFixture, ChoosingStemsEnablesTheDatasetSettings) {
    config.layout = 1;
    create();
    auto* stems = control<QComboBox>("stems");
    auto* layout = control<QComboBox>("layout");
    ASSERT_FALSE(layout->isEnabled());
    stems->setCurrentIndex(2);
    EXPECT_TRUE(layout->isEnabled());
    EXPECT_TRUE(control<QComboBox>("stembalance")->isEnabled());
    control<QComboBox>("stembalance")->setCurrentIndex(1);
    stems->setCurrentIndex(0);
    EXPECT_FALSE(layout->isEnabled());
    EXPECT_FALSE(control<QComboBox>("stembalance")->isEnabled());
    EXPECT_EQ(config.stems, 0);
    EXPECT_EQ(config.layout, 1);
    EXPECT_EQ(config.stembalance, 1);
    // Labels alone enable the note audit, not the dataset's lists.
    auto* audit = control<QCheckBox>("audit");
    EXPECT_FALSE(audit->isEnabled());
    control<QCheckBox>("labels")->setChecked(true);
    EXPECT_TRUE(audit->isEnabled());
    EXPECT_FALSE(layout->isEnabled());
}

// The timbre variants are rendered with or without stems; their seed matters only when there
// are variants: more than one asked for, or a pool chosen (then even one is written as .v1).
struct VariantCase {
    const char* name;
    int stems;
    int variants;
    const char* pool;
    bool seedApplies;
};

void PrintTo(const VariantCase& c, std::ostream* os) { *os << c.name; }

class VariantControls : public SettingsFixture, public ::testing::WithParamInterface<VariantCase> {};

TEST_P(VariantControls, SeedIsEnabledWhereThereAreVariants) {
    const VariantCase& c = GetParam();
    config.stems = c.stems;
    config.variants = c.variants;
    config.seed = 99;
    config.soundfontpool = c.pool;
    const TConfig before = config;
    create();
    form->showNode(Tsettingsform::NodeStems);
    EXPECT_EQ(config, before) << "showing the page stores nothing";
    EXPECT_EQ(control<QSpinBox>("variants")->value(), c.variants);
    EXPECT_EQ(control<QSpinBox>("seed")->value(), 99);
    EXPECT_EQ(control<QLineEdit>("soundfontpool")->text().toStdString(), c.pool);
    EXPECT_TRUE(control<QSpinBox>("variants")->isEnabled());
    EXPECT_TRUE(control<QLineEdit>("soundfontpool")->isEnabled());
    EXPECT_EQ(control<QSpinBox>("seed")->isEnabled(), c.seedApplies);
    for (const char* name : {"variants", "seed", "soundfontpool", "selpool"})
        EXPECT_FALSE(control<QWidget>(name)->toolTip().isEmpty()) << name;
}

INSTANTIATE_TEST_SUITE_P(Settings, VariantControls, ::testing::Values(
    VariantCase{"OneVariantNoPool", 2, 1, "", false},
    VariantCase{"TwoVariantsWithoutStems", 0, 2, "", true},
    VariantCase{"TwoVariantsWithStems", 1, 2, "", true},
    VariantCase{"PoolAlone", 0, 1, "/srv/fonts", true}),
    [](const ::testing::TestParamInfo<VariantCase>& info) { return std::string(info.param.name); });

// The pool folder is picked as the SoundFont is (Browse), or typed; clearing it leaves the
// main SoundFont alone in the draw, and the seed follows at once.
TEST_F(SettingsFixture, PoolFolderIsBrowsedTypedAndCleared) {
    TempDir dir;
    std::filesystem::create_directories(dir.file("pool"));
    create();
    auto* seed = control<QSpinBox>("seed");
    ASSERT_FALSE(seed->isEnabled());
    dialogs.folderAnswers.push_back(QString::fromStdString(dir.file("pool")));
    control<QToolButton>("selpool")->click();
    EXPECT_EQ(config.soundfontpool, dir.file("pool"));
    EXPECT_EQ(control<QLineEdit>("soundfontpool")->text().toStdString(), dir.file("pool"));
    EXPECT_TRUE(seed->isEnabled());
    control<QToolButton>("selpool")->click();  // cancelled: the folder stays
    EXPECT_EQ(config.soundfontpool, dir.file("pool"));
    control<QLineEdit>("soundfontpool")->clear();
    EXPECT_EQ(config.soundfontpool, "");
    EXPECT_FALSE(seed->isEnabled());
    QTest::keyClicks(control<QLineEdit>("soundfontpool"), "/srv/fonts");
    EXPECT_EQ(config.soundfontpool, "/srv/fonts");
    control<QSpinBox>("variants")->setValue(3);
    control<QLineEdit>("soundfontpool")->clear();
    EXPECT_TRUE(seed->isEnabled()) << "three variants need a seed without a pool too";
}

// Stems chosen on the Stems page are judged on the Rehearsal page at once: one rehearsal mix
// in place of the output is no sum of stems.
TEST_F(SettingsFixture, StemsChosenShowOnTheRehearsalPage) {
    config.rehearsal = 5;
    config.rehearsalparts = "Alto";
    create();
    auto* problem = control<QLabel>("rehearsalproblem");
    ASSERT_TRUE(problem->text().isEmpty());
    control<QComboBox>("stems")->setCurrentIndex(1);
    EXPECT_TRUE(problem->text().startsWith("A rehearsal mix is not the sum of the stems")) << problem->text().toStdString();
    control<QComboBox>("stems")->setCurrentIndex(0);
    EXPECT_TRUE(problem->text().isEmpty());
}

// The Rehearsal page writes its fields at once and says what Convert would refuse.
TEST_F(SettingsFixture, RehearsalPageWritesTheRecordAndNamesAProblem) {
    config.tempo = 80;
    create();
    EXPECT_EQ(control<QSpinBox>("tempo")->value(), 80);
    EXPECT_FALSE(control<QLineEdit>("rehearsalparts")->isEnabled()) << "no mix: no part to choose";
    control<QSpinBox>("transpose")->setValue(-2);
    control<QComboBox>("rehearsal")->setCurrentIndex(4);
    EXPECT_EQ(config.transpose, -2);
    EXPECT_EQ(config.rehearsal, 4);
    EXPECT_TRUE(control<QLabel>("rehearsalproblem")->text().startsWith("A rehearsal mix needs a part"));
    auto* parts = control<QLineEdit>("rehearsalparts");
    parts->setFocus();
    QTest::keyClicks(parts, "Alto");
    EXPECT_EQ(config.rehearsalparts, "Alto");
    EXPECT_TRUE(control<QLabel>("rehearsalproblem")->text().isEmpty());
    control<QCheckBox>("rehearsalset")->setChecked(true);
    EXPECT_TRUE(config.rehearsalset);
    auto* from = control<QLineEdit>("rangefrom");
    from->setFocus();
    QTest::keyClicks(from, "bar:x");
    EXPECT_EQ(config.rangefrom, "bar:x");
    EXPECT_EQ(control<QLabel>("rehearsalproblem")->text(), "\"bar:x\" is no place in a piece: bar:N or seconds");
}

TEST_F(SettingsFixture, SoundFontDialogCancelledOrFontFailingChangesNothing) {
    config.soundfont = "/fonts/old.sf2";
    create();
    const QString description = control<QLabel>("sfdescr")->text();
    form->selsfClick();  // cancelled
    EXPECT_EQ(config.soundfont, "/fonts/old.sf2");
    ASSERT_EQ(dialogs.fileDialogFilters.size(), 1u);
    EXPECT_EQ(dialogs.fileDialogFilters[0], "SoundFont (*.sf2 *.sf3 *.dls)");

    dialogs.fileAnswers.push_back({"/fonts/broken-does-not-exist.sf2"});
    form->selsfClick();  // does not load
    EXPECT_EQ(config.soundfont, "/fonts/old.sf2");
    EXPECT_EQ(control<QLineEdit>("sfname")->text(), "/fonts/old.sf2");
    EXPECT_EQ(control<QLabel>("sfdescr")->text(), description);
}

TEST_F(SettingsFixture, JobsBoxShowsOnePerCoreForZero) {
    config.jobs = 0;
    create();
    auto* jobs = control<QSpinBox>("jobs");
    EXPECT_EQ(jobs->text(), "One per core");
    jobs->setValue(2);
    EXPECT_EQ(jobs->text(), "2");
}

// A broken .sf2 on the SoundFont page: the error is shown, and the font before stays bound
// and shown, so preview and the next batch still have it.
TEST_F(SettingsFixture, BrokenSoundFontIsReportedAndTheFontBeforeStaysBound) {
    TempDir dir;
    const std::string good = dir.file("good.sf2");
    WriteSoundFont(good);
    ASSERT_TRUE(LoadSoundFont(good));
    config.soundfont = good;
    create();
    const QString description = control<QLabel>("sfdescr")->text();
    const QString presets = control<QLabel>("sfpresets")->text();
    const std::string broken = dir.file("broken.sf2");
    std::ofstream(broken) << "RIFF and garbage, not a SoundFont";
    const std::string engineDescription = GetSoundFontDescription();
    dialogs.fileAnswers.push_back({QString::fromStdString(broken)});
    form->selsfClick();

    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Error);
    EXPECT_EQ(dialogs.messages[0].caption, "Error");
    EXPECT_TRUE(dialogs.messages[0].text.contains(QString::fromStdString(broken))) << dialogs.messages[0].text.toStdString();
    EXPECT_TRUE(dialogs.messages[0].text.contains(QString::fromStdString(SoundFontError())));
    EXPECT_EQ(config.soundfont, good);
    EXPECT_EQ(control<QLineEdit>("sfname")->text(), QString::fromStdString(good));
    EXPECT_EQ(control<QLabel>("sfdescr")->text(), description);
    EXPECT_EQ(control<QLabel>("sfpresets")->text(), presets);
    EXPECT_TRUE(SoundFontLoaded());
    EXPECT_EQ(GetSoundFontDescription(), engineDescription);
}

TEST_F(SettingsFixture, SoundFontThatLoadsShowsItsDescription) {
    const std::string font = SystemSoundFont();
    if (font.empty()) GTEST_SKIP() << "no SoundFont on this machine";
    create();
    dialogs.fileAnswers.push_back({QString::fromStdString(font)});
    form->selsfClick();
    ASSERT_EQ(config.soundfont, font) << SoundFontError();
    EXPECT_EQ(control<QLineEdit>("sfname")->text(), QString::fromStdString(font));
    EXPECT_TRUE(control<QLabel>("sfdescr")->text().startsWith("Description: "));
    EXPECT_TRUE(control<QLabel>("sfpresets")->text().startsWith("Presets: "));
}

TEST_F(SettingsFixture, CompressedSoundFontShowsItsNameAndPresets) {
    TempDir dir;
    Sf2Spec spec;
    spec.compressed = true;
    const std::string font = dir.file("compressed.sf3");
    WriteFileBytes(font, MakeSoundFont(spec));
    create();
    dialogs.fileAnswers.push_back({QString::fromStdString(font)});
    form->selsfClick();
    ASSERT_EQ(config.soundfont, font) << SoundFontError();
    EXPECT_EQ(control<QLabel>("sfdescr")->text(), "Description: Quavrel Test Sine");
    EXPECT_EQ(control<QLabel>("sfpresets")->text(), "Presets: 4");
    FreeAudio();
}

TEST_F(SettingsFixture, WmaListsShowTheCatalogueAndACodecChangeRefillsFormats) {
    if (!WMACatalogue::Bind()) GTEST_SKIP() << "no WMA encoders";
    config.wmacodec = 20;  // the defaults name more codecs and formats than exist
    config.wmaformat = 100;
    create();
    catalogue.configwma(config);
    form->refreshWmaLists();
    QComboBox* codecs = control<QComboBox>("wmacodec");
    QComboBox* formats = control<QComboBox>("wmaformat");
    ASSERT_GE(codecs->count(), 1);
    EXPECT_EQ(codecs->currentIndex(), codecs->count() - 1);  // the last codec
    EXPECT_EQ(formats->currentIndex(), std::min(100, formats->count() - 1));  // the stored format, within the list
    EXPECT_EQ(config.wmacodec, codecs->count() - 1);
    const int storedFormat = config.wmaformat;

    codecs->setCurrentIndex(0);
    EXPECT_EQ(config.wmacodec, 0);
    EXPECT_EQ(formats->currentIndex(), 0);  // the refilled list starts at its first format
    EXPECT_EQ(config.wmaformat, storedFormat);  // until a format is picked
    QStringList shown;
    for (int i = 0; i < formats->count(); ++i) shown.append(formats->itemText(i));
    QStringList listed;
    for (const std::string& s : catalogue.WMAFormatList()) listed.append(QString::fromStdString(s));
    EXPECT_EQ(shown, listed);
    formats->setCurrentIndex(formats->count() - 1);
    EXPECT_EQ(config.wmaformat, formats->count() - 1);
}

TEST_F(SettingsFixture, AboutLinksOpenTheWebSiteAndAMailMessage) {
    create();
    QLabel* web = control<QLabel>("weblink");
    QLabel* mail = control<QLabel>("maillink");
    emit web->linkActivated(web->text().section('"', 1, 1));
    emit mail->linkActivated(mail->text().section('"', 1, 1));
    ASSERT_EQ(dialogs.openedUrls.size(), 2u);
    EXPECT_EQ(dialogs.openedUrls[0].scheme(), "https");
    EXPECT_EQ(dialogs.openedUrls[1].scheme(), "mailto");
}

}  // namespace
}  // namespace quavrel::test
