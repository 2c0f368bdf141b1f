// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// GuiBatchHost: the batch engine's window onto the GUI. Called on the batch thread; every
// call that touches a window runs on the main thread as a blocking queued call (the batch
// waits), progress is posted and never waited for. The object itself lives in the main
// thread and is destroyed there after the batch thread has ended.
#include <QObject>
#include <QString>
#include <QStringList>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/batch_host.h"

namespace quavrel {

class Tmainform;
class TProgressForm;

class GuiBatchHost : public QObject, public BatchHost {
    Q_OBJECT
public:
    // `rowIds[i]` names the list row that is row i of the batch's snapshot: rows keep
    // their ids when the list is sorted or rows move. With timbre variants a list row is
    // several batch rows, one per variant: `variants[i]` is the variant batch row i renders
    // (1..`variantCount`; 0 or empty without variants).
    GuiBatchHost(Tmainform& mainWindow, TProgressForm& progress, std::vector<quint64> rowIds,
                 std::vector<int> variants = {}, int variantCount = 1);

    void showMessage(const std::string& caption, const std::string& text) override;
    void postProgress(int filePercent, int overallPercent) override;
    std::unique_ptr<TMIDIReader> openSource(const std::string& path, int sampleRate, bool effects) override;
    void updateRowStatus(int row, const std::string& status, const std::string& error) override;
    void showCurrentFile(const std::string& label) override;
    void addLog(const std::string& line) override;
    void rowProgress(int row, int filePercent) override;
    // The row's tooltip names the SoundFonts the file played with, and what was noted.
    void rowDetails(int row, const FileDetails& details) override;
    bool askOverwrite(const std::string& path) override;
    std::optional<std::string> askSaveAs(const std::string& filter, const std::string& defaultExt,
                                         const std::string& folder) override;
    void showException(const std::string& message) override;
    // An exception ended the file of `row`: it failed, and its row and the counts say so.
    void showRowException(int row, const std::string& message) override;
    void requestAttention() override;
    void openFolder(const std::string& folder) override;

    // How the batch's files ended, as their rows say (main thread, after the batch).
    struct Outcomes {
        int done = 0;
        int failed = 0;  // "Failed!", an exception that ended a file included
        int kept = 0;    // their output existed and was kept (No, No to All)
    };
    const Outcomes& outcomes() const { return outcomes_; }

private:
    // A file of `row` ended with `status`: its row, the progress window and the counts.
    void fileEnded(int row, quint64 id, const QString& status, const QString& error);
    QString pathOfRow(quint64 id) const;
    // The variant batch row `row` renders, 0 when none.
    int variantOf(int row) const;
    // The path of the list row `id`, and which variant of it batch row `row` is.
    QString fileOfRow(int row, quint64 id) const;
    // A variant of a list row ended: the list row shows "Processing..." until its last
    // variant has ended, then the worst of their ends with each variant's cause.
    void variantEnded(int row, quint64 id, const QString& status, const QString& why);
    // Runs `work` on the main thread and waits for it.
    template <typename Work>
    void onMainThread(Work&& work);

    Tmainform& main_;
    TProgressForm& progress_;
    std::vector<quint64> rowIds_;
    std::vector<int> variants_;
    int variantCount_ = 1;
    // The variants of each list row so far (main thread only).
    struct VariantEnds {
        int ended = 0;
        QString status;   // the worst end so far
        QStringList why;  // "Variant K: cause" for each that said one
    };
    std::map<quint64, VariantEnds> variantEnds_;
    // Workers ask one at a time: a second question waits until the first is answered
    // (and the save dialog after its No is closed), so questions never stack.
    std::mutex questionMutex_;
    // "Yes to All" (true) or "No to All" (false): the answer for the rest of this batch.
    std::optional<bool> answerForAll_;
    Outcomes outcomes_;                 // main thread only
    bool unwritableShown_ = false;      // a file that could not be written was told about
};

}  // namespace quavrel
