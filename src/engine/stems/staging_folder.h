// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// StagingFolder: a folder (a stem set) built under a hidden name beside its final one and
// given that name only when it is complete, in one step over an earlier folder
// (renameat2 exchange; where the file system cannot, the earlier one first moves to a
// hidden name) or by a plain rename where there is none.
//
// The hidden name is ".quavrel-<pid>-<n>-<final name>", or ".quavrel-<pid>-<n>-~<hash>.stems"
// when that would be longer than the parent folder takes, so that every final name that
// fits has a hidden name that fits too. The folder is locked (flock) for as long as this
// object lives. Folders of the same final name left by a run that was killed (its process
// gone, the lock free) are removed when the next one is created.
#include <memory>
#include <string>

namespace quavrel {

class StagingFolder {
    struct Key {};  // only Create makes one

public:
    // Creates the hidden folder for `finalPath`; null with `error` saying why it cannot.
    static std::unique_ptr<StagingFolder> Create(const std::string& finalPath, std::string& error);
    // Removes the hidden folder (and an earlier set exchanged into it) unless published.
    ~StagingFolder();
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    const std::string& path() const { return path_; }
    const std::string& finalPath() const { return finalPath_; }
    // Gives the folder its final name; an earlier folder there goes. Empty on success,
    // otherwise why not (the earlier folder is then kept as it was).
    std::string publish();

    // Why a folder cannot be published at `finalPath`: its name is longer than the parent
    // folder takes, or a file, a link or anything else but a folder has that name. Empty
    // when it can.
    static std::string NameProblem(const std::string& finalPath);
    // Removes the hidden folders of `finalPath` whose run is gone.
    static void RemoveStale(const std::string& finalPath);

    StagingFolder(Key, std::string finalPath, std::string path, int fd);

private:
    std::string finalPath_;
    std::string path_;
    int fd_ = -1;  // the folder, open: its lock tells a later run that it is in use
};

}  // namespace quavrel
