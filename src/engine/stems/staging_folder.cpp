// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/stems/staging_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "writers/atomic_output.h"

namespace quavrel {

namespace fs = std::filesystem;

namespace {

constexpr char Prefix[] = ".quavrel-";
constexpr std::size_t PrefixLength = sizeof Prefix - 1;
// Room kept for "<pid>-<n>-" whatever the numbers: the hidden name of a final name is then
// the same in every run, and a later run finds what a killed one left.
constexpr std::size_t NumbersRoom = 22;

std::atomic<unsigned> folderCounter{0};

struct Split {
    std::string parent;  // "" for the current folder
    std::string name;
};

Split SplitPath(const std::string& path) {
    const fs::path p(path);
    return {p.parent_path().string(), p.filename().string()};
}

std::string Join(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
}

std::string TailFor(const Split& split) {
    const std::size_t max = LongestNameIn(split.parent);
    return HiddenNameTail(split.name, max - std::min(max, PrefixLength + NumbersRoom));
}

bool AllDigits(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// The process id in the hidden name `name` of a folder whose tail is `tail`; 0 when `name`
// is not one.
long PidOf(const std::string& name, const std::string& tail) {
    if (name.size() <= PrefixLength + tail.size() || name.compare(0, PrefixLength, Prefix) != 0 ||
        name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
        return 0;
    const std::string_view numbers =
        std::string_view(name).substr(PrefixLength, name.size() - PrefixLength - tail.size());
    const auto dash = numbers.find('-');
    if (dash == std::string_view::npos || numbers.back() != '-' || !AllDigits(numbers.substr(0, dash)) ||
        !AllDigits(numbers.substr(dash + 1, numbers.size() - dash - 2)) || dash > 10)
        return 0;
    return std::stol(std::string(numbers.substr(0, dash)));
}

bool ProcessIsGone(long pid) { return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

// A fresh hidden name for a folder of `split`: RemoveStale knows it once its run is gone.
std::string HiddenPath(const Split& split) {
    return Join(split.parent,
                Prefix + std::to_string(::getpid()) + "-" + std::to_string(folderCounter++) + "-" + TailFor(split));
}

// The earlier folder `finalPath` is replaced by `path` where the file system cannot swap
// the two in one step: the earlier one moves to a hidden name first (and back when the new
// one cannot take its place). Empty on success.
std::string ReplaceInTwoSteps(const std::string& path, const std::string& finalPath) {
    const std::string earlier = HiddenPath(SplitPath(finalPath));
    if (::rename(finalPath.c_str(), earlier.c_str()) != 0)
        return "Cannot replace the stem folder " + finalPath + ": " + std::strerror(errno);
    if (::rename(path.c_str(), finalPath.c_str()) != 0) {
        const std::string why = "Cannot replace the stem folder " + finalPath + ": " + std::strerror(errno);
        ::rename(earlier.c_str(), finalPath.c_str());
        return why;
    }
    std::error_code ec;
    fs::remove_all(earlier, ec);
    return {};
}

}  // namespace

StagingFolder::StagingFolder(Key, std::string finalPath, std::string path, int fd)
    : finalPath_(std::move(finalPath)), path_(std::move(path)), fd_(fd) {}

std::unique_ptr<StagingFolder> StagingFolder::Create(const std::string& finalPath, std::string& error) {
    if (error = NameProblem(finalPath); !error.empty()) return nullptr;
    RemoveStale(finalPath);
    const std::string path = HiddenPath(SplitPath(finalPath));
    if (::mkdir(path.c_str(), 0777) != 0) {
        error = "Cannot create the stem folder " + finalPath + ": " + std::strerror(errno);
        return nullptr;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) ::flock(fd, LOCK_EX | LOCK_NB);
    return std::make_unique<StagingFolder>(Key{}, finalPath, path, fd);
}

StagingFolder::~StagingFolder() {
    if (!path_.empty()) {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    if (fd_ >= 0) ::close(fd_);
}

std::string StagingFolder::publish() {
    if (std::string problem = NameProblem(finalPath_); !problem.empty()) return problem;
    std::error_code ec;
    if (fs::exists(fs::symlink_status(finalPath_, ec))) {
        // The two change places; the earlier set, now under the hidden name, goes.
        if (::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, finalPath_.c_str(), RENAME_EXCHANGE) == 0) {
            fs::remove_all(path_, ec);
        } else if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) {
            if (std::string why = ReplaceInTwoSteps(path_, finalPath_); !why.empty()) return why;
        } else {
            return "Cannot replace the stem folder " + finalPath_ + ": " + std::strerror(errno);
        }
    } else if (::rename(path_.c_str(), finalPath_.c_str()) != 0) {
        return "Cannot create the stem folder " + finalPath_ + ": " + std::strerror(errno);
    }
    path_.clear();
    return {};
}

std::string StagingFolder::NameProblem(const std::string& finalPath) {
    const Split split = SplitPath(finalPath);
    if (split.name.size() > LongestNameIn(split.parent))
        return "Cannot write the stems: the folder name " + split.name + " is longer than the " +
               std::to_string(LongestNameIn(split.parent)) + " bytes a file name can have here";
    struct stat st {};
    if (::lstat(finalPath.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
        return "Cannot write the stems: " + finalPath + " exists and is not a folder";
    return {};
}

void StagingFolder::RemoveStale(const std::string& finalPath) {
    const Split split = SplitPath(finalPath);
    const std::string tail = TailFor(split);
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(split.parent.empty() ? "." : split.parent.c_str()), ::closedir);
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        // Only a folder whose process is gone and whose lock is free: a run in another pid
        // namespace that shares the folder still holds its lock.
        if (!ProcessIsGone(PidOf(name, tail))) continue;
        const std::string path = Join(split.parent, name);
        const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        ::close(fd);
        std::error_code ec;
        if (free) fs::remove_all(path, ec);
    }
}

}  // namespace quavrel
