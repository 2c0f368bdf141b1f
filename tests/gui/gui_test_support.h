// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers for the desktop program's tests: a dialog service that answers from a script
// and records what was shown, a main window with pinned settings, and small file fixtures.
#include <QString>
#include <QStringList>
#include <QUrl>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/dialog_service.h"
#include "app/file_list_model.h"
#include "app/main_window.h"

namespace quavrel::test {

struct ShownMessage {
    MsgIcon icon;
    QString caption;
    QString text;
    bool owned;  // shown with the main window (or another window) as owner
};

class ScriptedDialogs : public DialogService {
public:
    ScriptedDialogs() { SetDialogService(this); }
    ~ScriptedDialogs() override { SetDialogService(nullptr); }

    MsgResult message(QWidget* owner, MsgIcon icon, const QString& caption, const QString& text,
                      MsgButtons buttons) override;
    QStringList openFileNames(QWidget* owner, const QString& folder, const QString& filter) override;
    QString openFileName(QWidget* owner, const QString& folder, const QString& filter) override;
    QString existingDirectory(QWidget* owner, const QString& title, const QString& start) override;
    QString saveFileName(QWidget* owner, const QString& folder, const QString& filter,
                         const QString& defaultSuffix) override;
    bool openUrl(const QUrl& url) override;

    std::vector<ShownMessage> messages;
    std::deque<MsgResult> answers;          // for Yes/No questions; Yes when empty
    std::deque<QStringList> fileAnswers;    // open dialogs; cancelled when empty
    std::deque<QString> folderAnswers;      // folder dialogs; cancelled when empty
    std::deque<QString> saveAnswers;        // save dialogs; cancelled when empty
    std::vector<QString> saveStarts;        // where each save dialog opened
    std::vector<QString> fileDialogFilters;
    std::vector<QUrl> openedUrls;
    bool openUrlSucceeds = true;
    std::function<void(const ShownMessage&)> onMessage;  // runs while the box would be up

    QStringList texts() const;
};

// The file-information probe of the list without the MIDI source: a file counts as MIDI
// when it starts with "MThd"; its type is the upper-cased extension, its length 0 s.
std::optional<MidiFileInfo> HeaderOnlyProbe(const QString& path);
// Writes a file that HeaderOnlyProbe accepts.
void WriteFakeMidi(const std::string& path);
// A real Standard MIDI File, format 0, one note lasting `seconds` at 120 bpm.
void WriteMidiFile(const std::string& path, int seconds);
// A tiny SoundFont the synthesiser loads (a sine), written into `path`.
void WriteSoundFont(const std::string& path);

// A main window whose settings are pinned after loading (no real SoundFont needed unless
// given), whose exit is recorded instead of ending the test, with inert taskbar progress.
class MainWindowFixture {
public:
    // `updateQuery`: where the update check asks (default: a local port nobody listens on).
    // `storedLines`: "key=value" lines written into the emptied store before the window loads it.
    // `options`: changes to the window's options before it is made.
    explicit MainWindowFixture(std::function<void(TConfig&)> adjust = {}, bool realProbe = false, QUrl updateQuery = {},
                               const QStringList& storedLines = {},
                               std::function<void(Tmainform::Options&)> options = {});
    ~MainWindowFixture();
    Tmainform& window() { return *window_; }
    TFileListModel& rows() { return *window_->listModel(); }
    std::optional<int> exitCode;

private:
    std::unique_ptr<Tmainform> window_;
};

// The settings store of this test process, emptied; and whether anything was saved since.
void ClearStoredSettings();
bool SettingsWereSaved();

// An existing readable SoundFont for runs that render; empty when the machine has none.
std::string SystemSoundFont();

// Convert in `window`, closing the progress window with Ok once the batch has ended (the
// failure summary, if any, is shown then); the cancel flags are reset afterwards. False when
// the batch did not end within four minutes.
bool ConvertAndWait(Tmainform& window);
// Convert in `window`, clicking the progress window's Cancel as soon as `ready` holds (asked
// every few milliseconds while the batch runs) and waiting for the batch to end; false when
// it did not end within four minutes. The cancel flags are reset afterwards.
bool ConvertAndCancelWhen(Tmainform& window, const std::function<bool()>& ready);
// Decodes the whole file with FFmpeg; true when it finds no error in it.
bool DecodesCleanly(const std::string& file);

}  // namespace quavrel::test
