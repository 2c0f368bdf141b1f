// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CThread: the folder scan's worker. Enumerates the pending folders and hands every MIDI
// file it finds to the main window through a blocking call onto the main thread, where
// the file is added to the list. Polls ScanCancelRequested before each entry.
#include <QStringList>
#include <QThread>
#include <atomic>

namespace quavrel {

class Tmainform;

class CThread : public QThread {
    Q_OBJECT
public:
    CThread(QStringList folders, bool recurse, Tmainform& mainWindow);
    // Files passed over because their extension is not a MIDI one; read after the end.
    int notMidiFiles() const { return notMidi_.load(); }

protected:
    void run() override;

private:
    void AddScannedFile(const QString& path);

    const QStringList folders_;  // read only here; the main window empties its list after the scan
    const bool recurse_;
    Tmainform& main_;
    std::atomic<int> notMidi_{0};
};

}  // namespace quavrel
