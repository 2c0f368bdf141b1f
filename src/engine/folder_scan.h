// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The folder scan: finds the MIDI files in folders, optionally in their subfolders, and
// hands each to the front end. Runs on the scan thread; it only enumerates, every change
// to the list happens in `addFile`.
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "writers/message_sink.h"

namespace quavrel {

// Called once per MIDI file found, with the folder (ending in "/") joined to the name.
// When it throws, "Could not add file: <path>" (caption "Error!") goes to the sink and the
// scan goes on.
using AddScannedFile = std::function<void(const std::string& path)>;

// Scans one folder. Entries come in natural order by name (NaturalLess: case ignored,
// "2.mid" before "10.mid"), hidden ones included; an entry that is a folder (also through a
// link, also when named like a MIDI file) is entered at its place in that order when
// `recurse` is set. `cancel` is polled before every entry and
// stops every level. A folder already entered in this call is not entered again, so links
// back into the tree end instead of recursing forever. A folder that is missing or cannot
// be read yields nothing.
// `notMidi`, when given, counts the files passed over for their extension.
void ScanFolder(const std::string& folder, bool recurse, const std::atomic<bool>& cancel,
                const AddScannedFile& addFile, MessageSink* errors, std::atomic<int>* notMidi = nullptr);

// The scan thread's body: every pending folder in order. An error that escapes a folder's
// scan is shown (caption "Error") and ends the scan.
void ScanPendingFolders(const std::vector<std::string>& pendingFolders, bool recurse, const std::atomic<bool>& cancel,
                        const AddScannedFile& addFile, MessageSink* errors, std::atomic<int>* notMidi = nullptr);

}  // namespace quavrel
