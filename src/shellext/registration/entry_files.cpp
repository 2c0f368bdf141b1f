// SPDX-License-Identifier: GPL-3.0-or-later
#include "shellext/registration/entry_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/replace_file.h"
#include "base/whole_io.h"
#include "shellext/handler/shell_texts.h"
#include "shellext/registration/registration_error.h"

namespace quavrel::shell {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const std::string& path, const std::string& reason) {
    throw RegistrationError(path + ": " + reason);
}

// Closes the descriptor and removes the temporary file unless the rename succeeded.
class TemporaryFile {
public:
    explicit TemporaryFile(std::string pattern) : path_(std::move(pattern)) {
        fd_ = mkstemp(path_.data());
        created_ = fd_ >= 0;
    }
    ~TemporaryFile() {
        if (fd_ >= 0) close(fd_);
        if (created_ && !committed_) unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    bool ok() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    int Close() {
        const int result = close(fd_);
        fd_ = -1;
        return result;
    }
    void Committed() { committed_ = true; }

private:
    std::string path_;
    int fd_ = -1;
    bool created_ = false;
    bool committed_ = false;
};

std::string ResolvedTarget(const std::string& path) {
    std::error_code error;
    if (!fs::is_symlink(path, error)) return path;
    const fs::path target = fs::weakly_canonical(path, error);
    if (error) Fail(path, error.message());
    return target.string();
}

}  // namespace

bool IsOurEntry(const std::string& content) { return content.find(kClassId) != std::string::npos; }

std::string ReadEntryFile(const std::string& path, bool* exists) {
    std::error_code error;
    const bool present = fs::exists(path, error);
    if (exists) *exists = present;
    if (!present) return "";
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail(path, std::strerror(errno));
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) Fail(path, "read error");
    return content;
}

void ReplaceEntryFile(const std::string& requestedPath, const std::string& content, mode_t mode) {
    const std::string path = ResolvedTarget(requestedPath);
    const fs::path target(path);
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    if (error) Fail(requestedPath, error.message());

    struct stat existing {};
    if (stat(path.c_str(), &existing) == 0) mode = existing.st_mode & 07777;

    // Hidden and without the entry's extension, so that no file manager picks it up meanwhile.
    std::string hidden = target.filename().string();
    hidden.insert(0, 1, '.').append(".XXXXXX");
    TemporaryFile temp((target.parent_path() / hidden).string());
    if (!temp.ok()) Fail(requestedPath, std::strerror(errno));
    if (const IoOutcome r = WriteWhole(temp.fd(), content.data(), content.size()); !r.ok)
        Fail(requestedPath, std::strerror(r.nothing ? ENOSPC : r.error));
    if (fchmod(temp.fd(), mode) != 0) Fail(requestedPath, std::strerror(errno));
    const ReplaceOutcome r = ReplaceFromTemporary(temp.fd(), temp.path(), path, [&temp]() -> std::string {
        return temp.Close() == 0 ? std::string() : std::strerror(errno);
    });
    if (r.failed == ReplaceOutcome::Check) Fail(requestedPath, r.refused);
    if (r.failed != ReplaceOutcome::Done) Fail(requestedPath, std::strerror(r.error));
    temp.Committed();
}

void WriteOwnEntryFile(const std::string& path, const std::string& content, mode_t mode) {
    bool exists = false;
    std::error_code error;
    if (fs::exists(path, error) && !fs::is_regular_file(path, error)) Fail(path, "not a regular file");
    const std::string current = ReadEntryFile(path, &exists);
    if (exists && !IsOurEntry(current)) Fail(path, "a file of that name that is not ours is in the way");
    if (exists && current == content) return;  // already registered: leave the file untouched
    ReplaceEntryFile(path, content, mode);
}

RemoveResult RemoveOwnEntryFile(const std::string& path) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return fs::exists(path, error) ? RemoveResult::NotOurs : RemoveResult::Absent;
    std::ifstream in(path, std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!IsOurEntry(content)) return RemoveResult::NotOurs;
    if (unlink(path.c_str()) != 0) {
        throw RegistrationError(path + ": " + std::strerror(errno));
    }
    return RemoveResult::Removed;
}

}  // namespace quavrel::shell
