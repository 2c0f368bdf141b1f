// SPDX-License-Identifier: GPL-3.0-or-later
#include "writers/atomic_output.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>

#include "base/replace_file.h"
#include "writers/writer.h"

namespace quavrel {

namespace {

constexpr char Prefix[] = ".quavrel-";
constexpr std::size_t PrefixLength = sizeof Prefix - 1;
constexpr std::size_t TokenLength = 8;
constexpr char TokenChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

struct Split {
    std::string folder;  // with its trailing "/", empty for the current folder
    std::string name;
};

Split SplitPath(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return {"", path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

std::string RandomToken() {
    thread_local std::mt19937_64 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof TokenChars - 2);
    std::string token(TokenLength, ' ');
    for (char& c : token) c = TokenChars[pick(generator)];
    return token;
}

bool IsTokenChar(char c) { return std::strchr(TokenChars, c) != nullptr && c != '\0'; }

// FNV-1a: a hash that stays the same from one run (and build) to the next.
std::uint64_t StableHash(const std::string& text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

// What follows the prefix and token in the temporary of `finalName` (HiddenNameTail), so
// that every name that fits has a temporary that fits too, and a later run still finds the
// temporaries of a killed one.
std::string TemporaryTail(const std::string& finalName, std::size_t nameMax) {
    return HiddenNameTail(finalName, nameMax - std::min(nameMax, PrefixLength + TokenLength + 1));
}

// The final name (or its TemporaryTail) a temporary stands for, or empty when `name` is not
// one of ours.
std::string FinalNameOf(const std::string& name) {
    if (name.size() <= PrefixLength + TokenLength + 1 || name.compare(0, PrefixLength, Prefix) != 0) return {};
    for (std::size_t i = PrefixLength; i < PrefixLength + TokenLength; ++i)
        if (!IsTokenChar(name[i])) return {};
    if (name[PrefixLength + TokenLength] != '-') return {};
    return name.substr(PrefixLength + TokenLength + 1);
}

struct FdCloser {
    int fd;
    ~FdCloser() {
        if (fd >= 0) ::close(fd);
    }
};

std::string Cause(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

// The name `path` is the open file `fd` itself (a regular file, not a link to it).
bool NameIsFile(const std::string& path, int fd) {
    struct stat held {}, named {};
    return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && S_ISREG(named.st_mode) &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace

AtomicOutput::AtomicOutput(std::string finalPath) : finalPath_(std::move(finalPath)) {
    RemoveStale(finalPath_);
    const Split split = SplitPath(finalPath_);
    const std::string tail = TemporaryTail(split.name, LongestNameIn(split.folder));
    for (int attempt = 0; attempt < 16; ++attempt) {
        tempPath_ = split.folder + Prefix + RandomToken() + "-" + tail;
        fd_ = ::open(tempPath_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd_ >= 0 || errno != EEXIST) break;
    }
    if (fd_ < 0) throw WriterError(Cause("Cannot create a file in the folder of", finalPath_));
    ::flock(fd_, LOCK_EX | LOCK_NB);
    held_ = std::make_unique<HeldFile>(tempPath_, fd_);
}

AtomicOutput::~AtomicOutput() {
    held_.reset();
    // A name swapped for someone else's file or link is theirs: it stays.
    if (!published_ && NameIsOurs()) ::unlink(tempPath_.c_str());
    if (fd_ >= 0) ::close(fd_);
}

bool AtomicOutput::NameIsOurs() const { return fd_ >= 0 && NameIsFile(tempPath_, fd_); }

std::string AtomicOutput::Publish() {
    if (published_) return {};
    if (std::string problem = OutputNameProblem(finalPath_); !problem.empty()) return problem;
    const ReplaceOutcome r = ReplaceFromTemporary(fd_, tempPath_, finalPath_, [this]() -> std::string {
        if (NameIsOurs()) return {};
        return "The temporary file " + tempPath_ + " was replaced by another file or a link while it was written: " +
               "the output " + finalPath_ + " is left as it was";
    });
    errno = r.error;
    switch (r.failed) {
        case ReplaceOutcome::Flush: return Cause("Cannot flush", tempPath_);
        case ReplaceOutcome::Check: return r.refused;
        case ReplaceOutcome::Rename: return Cause("Cannot give the output its name", finalPath_);
        case ReplaceOutcome::Done: break;
    }
    published_ = true;
    return {};
}

bool AtomicOutput::IsTemporaryName(const std::string& name) { return !FinalNameOf(name).empty(); }

void AtomicOutput::RemoveStale(const std::string& finalPath) {
    const Split split = SplitPath(finalPath);
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(split.folder.empty() ? "." : split.folder.c_str()), ::closedir);
    if (!dir) return;
    const std::string tail = TemporaryTail(split.name, LongestNameIn(split.folder));
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (FinalNameOf(name) != tail) continue;
        const std::string path = split.folder + name;
        FdCloser file{::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
        struct stat st {};
        if (file.fd < 0 || ::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) continue;
        // A temporary whose lock is held belongs to a run that is still writing it; the
        // name is removed only while it still is the file just checked.
        if (::flock(file.fd, LOCK_EX | LOCK_NB) == 0 && NameIsFile(path, file.fd)) ::unlink(path.c_str());
    }
}

std::size_t LongestNameIn(const std::string& folder) {
    const long max = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    return max > 0 ? static_cast<std::size_t>(max) : 255;
}

// The tail of a name too long for `room`: a hash of it with its extension (writers and the
// tagging step tell the format by the extension).
std::string HiddenNameTail(const std::string& finalName, std::size_t room) {
    if (finalName.size() <= room) return finalName;
    constexpr std::size_t MaxExtension = 16;
    const auto dot = finalName.find_last_of('.');
    const std::string extension =
        dot != std::string::npos && finalName.size() - dot <= MaxExtension ? finalName.substr(dot) : "";
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(StableHash(finalName)));
    return std::string("~") + hash + extension;
}

std::string OutputNameProblem(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) return {};
    const char* kind = S_ISDIR(st.st_mode)    ? "a folder"
                       : S_ISFIFO(st.st_mode) ? "a FIFO"
                       : S_ISSOCK(st.st_mode) ? "a socket"
                                              : "a device";
    return "The output name " + path + " is " + kind + ", not a regular file";
}

}  // namespace quavrel
