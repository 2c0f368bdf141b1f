// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A fresh folder under the system's temp folder, removed with everything in it at the end.
#include <filesystem>
#include <string>
#include <vector>

namespace quavrel::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// Whole file as bytes; empty when missing.
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

// Runs a program (argv, no shell) and returns its exit code; stdout (and stderr when
// `mergeStderr`) into `output`. -1 when it could not start.
int RunProgram(const std::vector<std::string>& argv, std::string* output = nullptr, bool mergeStderr = false);

}  // namespace quavrel::test
