#pragma once
// Tsettingsform: the modeless settings dialog. Every control writes its field of the one
// configuration record the moment the user changes it; there is no Cancel. Lives in the
// main thread, created once by the main window after the configuration is loaded.
#include <QDialog>
#include <array>
#include <span>

#include "settings/store/config.h"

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

class WMACatalogue;

class Tsettingsform : public QDialog {
    Q_OBJECT
public:
    // The most files the General page lets the user convert at the same time.
    static constexpr int MaxJobs = 64;
    enum Node { NodeGeneral = 0, NodeSoundFont, NodeMP3, NodeWMA, NodeOGG, NodeWAV, NodeAMR, NodeFLAC, NodeAPE, NodeOpus, NodeM4A, NodeAbout, NodeCount };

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
    // A list whose chosen position is the setting `field`; `name` is its object name.
    struct SettingList {
        const char* name;
        std::span<const char* const> entries;
        int TConfig::*field;
    };
    // Adds `list` under `caption` to `column` and keeps its setting up to date.
    QComboBox* addSettingList(QVBoxLayout* column, const QString& caption, const SettingList& list);
    // The sample-rate and channel-mode lists an encoder page starts with.
    void addRateAndMode(QVBoxLayout* column, const SettingList& rates, QComboBox*& rateBox, const SettingList& modes,
                        QComboBox*& modeBox);
    QWidget* buildGeneral();
    QWidget* buildSoundFont();
    QWidget* buildMp3();
    QWidget* buildWma();
    QWidget* buildOgg();
    QWidget* buildWav();
    QWidget* buildAmr();
    QWidget* buildFlac();
    QWidget* buildApe();
    QWidget* buildOpus();
    QWidget* buildM4a();
    QWidget* buildAbout();
    void FormCreate();
    void showSoundFontInfo();
    void amrsamplerateChange(int index);
    void wmacodecChange(int index);
    void refreshWmaFormats();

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
    QComboBox* ending = nullptr;
    QSpinBox* maxtail = nullptr;
    QSpinBox* loops = nullptr;      // times a marked loop plays
    QSpinBox* loopfade = nullptr;   // its fade-out
    QCheckBox* localfonts = nullptr;
    QCheckBox* normalize = nullptr;
    QSpinBox* normalizelufs = nullptr;
    QLineEdit* sfname = nullptr;
    QToolButton* selsf = nullptr;
    QLabel* sfdescr = nullptr;
    QLabel* sfpresets = nullptr;
    QSlider* sflevel = nullptr;
    QComboBox* mp3srate = nullptr;
    QComboBox* mp3mode = nullptr;
    QComboBox* mp3bitrate = nullptr;
    QCheckBox* mp3private = nullptr;
    QCheckBox* mp3original = nullptr;
    QCheckBox* mp3copyright = nullptr;
    QCheckBox* mp3crc = nullptr;
    QCheckBox* mp3vbr = nullptr;
    QComboBox* wmacodec = nullptr;
    QComboBox* wmaformat = nullptr;
    QComboBox* oggsrate = nullptr;
    QComboBox* oggmode = nullptr;
    QSlider* oggquality = nullptr;
    QComboBox* wavsrate = nullptr;
    QComboBox* wavmode = nullptr;
    QComboBox* wavbps = nullptr;
    QComboBox* amrsamplerate = nullptr;
    QComboBox* amrbitrate = nullptr;
    QComboBox* flacrate = nullptr;
    QComboBox* flacmode = nullptr;
    QSlider* flaclevel = nullptr;
    QCheckBox* flacsubset = nullptr;
    QComboBox* aperate = nullptr;
    QComboBox* apemode = nullptr;
    QSlider* apelevel = nullptr;
    QSpinBox* opusbitrate = nullptr;
    QComboBox* opusbitratemode = nullptr;
    QComboBox* opusmode = nullptr;
    QSpinBox* m4abitrate = nullptr;
    QComboBox* m4arate = nullptr;
    QComboBox* m4amode = nullptr;
    QLabel* Label11 = nullptr;
};

}  // namespace quavrel
