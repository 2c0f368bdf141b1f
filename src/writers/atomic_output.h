// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One output file written under a hidden temporary name in the output's own folder and
// given its final name only when it is complete. Until Publish, an existing file at the
// final name is untouched, so a failed, cancelled or killed conversion never damages an
// earlier good output and never leaves a cut-off file under a name that looks finished.
//
// The temporary is ".quavrel-XXXXXXXX-<final name>" (".quavrel-XXXXXXXX-~<hash>.<extension>"
// when that would be longer than the folder takes): hidden, never a real output's name,
// created exclusively (O_EXCL, no link followed) and locked for as long as this object
// lives. Temporaries of the same output left by a killed run (unlocked) are removed when
// the next run creates its own.
//
// The temporary stays open here (a HeldFile): writers and the tagging step that open it
// by its name write the very file created (PathToWrite), even when someone who can write
// the folder swaps the name for a link or another file meanwhile. Publish gives the final
// name only to that file, and the temporary's name is removed only while it is ours.
#include <cstddef>
#include <memory>
#include <string>

#include "platform/files/held_files.h"

namespace quavrel {

class AtomicOutput {
public:
    // Reserves a fresh temporary for `finalPath`; throws WriterError naming the cause
    // (strerror) when it cannot be created.
    explicit AtomicOutput(std::string finalPath);
    // Removes the temporary unless it was published.
    ~AtomicOutput();
    AtomicOutput(const AtomicOutput&) = delete;
    AtomicOutput& operator=(const AtomicOutput&) = delete;

    // Where the writer writes (same folder and extension as the final name).
    const std::string& TempPath() const { return tempPath_; }
    const std::string& FinalPath() const { return finalPath_; }

    // Flushes the temporary to disk and renames it over the final name (a link there is
    // replaced, not followed). Call after the writer has closed the file. Empty on
    // success, otherwise why it failed (also when the temporary's name no longer is the
    // file created); the temporary is then removed by the destructor.
    std::string Publish();

    // True when `name` (a file name without folder) is one of our temporaries.
    static bool IsTemporaryName(const std::string& name);
    // Removes the unlocked temporaries of `finalPath` (left by a killed run).
    static void RemoveStale(const std::string& finalPath);

private:
    // The temporary's name still is the file created (not a link or another file).
    bool NameIsOurs() const;

    std::string finalPath_;
    std::string tempPath_;
    int fd_ = -1;  // the file created; holds the lock that tells a later run it is in use
    std::unique_ptr<HeldFile> held_;
    bool published_ = false;
};

// The longest file name the folder `folder` takes ("" for the current one; 255 when it
// cannot tell).
std::size_t LongestNameIn(const std::string& folder);
// What a hidden name keeps of `finalName` when `room` bytes are left for it: the name itself
// when it fits, else "~<hash of it><its extension>", the same on every run (a later run
// finds what a killed one left by it).
std::string HiddenNameTail(const std::string& finalName, std::size_t room);

// Why `path` cannot be written as an output: it is a folder, FIFO, socket or device
// (a regular file or a link is fine: it is replaced). Empty when it can, or is missing.
std::string OutputNameProblem(const std::string& path);

}  // namespace quavrel
