// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tsettingsform: the modeless settings dialog. Every control writes its field of the one
// configuration record the moment the user changes it; there is no Cancel. Lives in the
// main thread, created once by the main window after the configuration is loaded.
#include <QDialog>
#include <array>
#include <vector>

#include "settings/store/config.h"
#include "writers/writer.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class QVBoxLayout;

namespace quavrel {

class RehearsalPage;
class StemsPage;
class WMACatalogue;

class Tsettingsform : public QDialog {
    Q_OBJECT
public:
    // The most files the General page lets the user convert at the same time.
    static constexpr int MaxJobs = 64;
    // The navigation: General, SoundFont, one page per output format (in format order),
    // Stems, Rehearsal, About.
    enum Node {
        NodeGeneral = 0,
        NodeSoundFont,
        NodeFirstFormat,
        NodeStems = NodeFirstFormat + fmtCount,
        NodeRehearsal,
        NodeAbout,
        NodeCount
    };
    // The object name of a node's page: "general", "sf2", the format's extension, "stems",
    // "rehearsal", "about".
    static QString PageName(int node);

    Tsettingsform(TConfig& config, WMACatalogue& catalogue, const QString& versionText, QWidget* parent = nullptr);

    // Selects navigation entry `node` (its page follows) and shows the dialog without waiting.
    void showNode(int node);
    int currentNode() const;
    int currentPage() const;
    // The main window's same-folder output switches "Open the output folder" off.
    void setOpenFolder(bool on);
    // Shows the catalogue's codec and format lists with their selections.
    void refreshWmaLists();
    // While a batch still runs after a Cancel, the settings it reads must not change.
    void setBusy(bool busy);
    // Shows the record's "Also write" formats; the main format's box is off and disabled
    // (that format is written anyway).
    void showAlsoWrite();
    QCheckBox* alsoWriteBox(int format) const { return alsowrite_.at(static_cast<std::size_t>(format)); }

    // The SoundFont button: open dialog, then LoadSoundFont.
    void selsfClick();
    // Navigation tree: the page of a top-level node is shown.
    void NavTreeView1Change(int node);

signals:
    // An "Also write" box changed the record.
    void alsoWriteChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A control of a generic format page and the option row it shows.
    struct BoundControl {
        const FormatOption* option;
        QWidget* widget;
    };
    QWidget* buildGeneral();
    QWidget* buildSoundFont();
    // The page of a format from its option rows (a list, slider, number or check box each).
    QWidget* buildFormatPage(const WriterClass& format);
    QWidget* buildWma();
    QWidget* buildAmr();
    QWidget* buildAbout();
    // Shows the record's values on every page (at creation).
    void FormCreate();
    void showGeneral();
    // The format pages' controls, their problem lines and the WMA and AMR lists.
    void showFormatPages();
    void showSoundFontInfo();
    void amrsamplerateChange(int index);
    void wmacodecChange(int index);
    void refreshWmaFormats();
    // The WMA page's line for a stored format the chosen codec does not list.
    void showWmaProblem();
    // Adds to `column` of a format's page the line naming a combination the format cannot write.
    void addProblemLine(const WriterClass& format, QWidget* page, QVBoxLayout* column);
    void showSettingsProblems();

    TConfig& config_;
    WMACatalogue& catalogue_;
    QString versionText_;

    QTreeWidget* NavTreeView1 = nullptr;
    QStackedWidget* Notebook1 = nullptr;
    QWidget* pages_ = nullptr;

    QCheckBox* openfolder = nullptr;
    QCheckBox* recurse = nullptr;
    QCheckBox* askoverwrite = nullptr;
    QCheckBox* postprocessing = nullptr;
    QCheckBox* Checkupdates = nullptr;
    std::array<QCheckBox*, fmtCount> alsowrite_{};  // "Also write" formats, by format index
    QCheckBox* tags = nullptr;
    QSpinBox* jobs = nullptr;  // files converted at the same time; 0 = one per core
    QComboBox* interpolation = nullptr;
    QComboBox* ending = nullptr;
    QSpinBox* maxtail = nullptr;
    QComboBox* textencoding = nullptr;
    QSpinBox* loops = nullptr;      // times a marked loop plays
    QSpinBox* loopfade = nullptr;   // its fade-out
    QCheckBox* localfonts = nullptr;
    QCheckBox* normalize = nullptr;
    StemsPage* stems_ = nullptr;
    RehearsalPage* rehearsal_ = nullptr;
    QSpinBox* normalizelufs = nullptr;
    QLineEdit* sfname = nullptr;
    QToolButton* selsf = nullptr;
    QLabel* sfdescr = nullptr;
    QLabel* sfpresets = nullptr;
    QSlider* sflevel = nullptr;
    QSpinBox* polyphony = nullptr;  // the synthesiser's voice limit
    std::vector<BoundControl> formatControls_;  // the generic pages' controls
    // Each format page's line naming a combination its format cannot write.
    std::vector<std::pair<int, QLabel*>> problemLabels_;  // codec, label
    QComboBox* wmacodec = nullptr;
    QComboBox* wmaformat = nullptr;
    QLabel* wmaproblem_ = nullptr;
    QComboBox* amrsamplerate = nullptr;
    QComboBox* amrbitrate = nullptr;
    QLabel* Label11 = nullptr;
};

}  // namespace quavrel
