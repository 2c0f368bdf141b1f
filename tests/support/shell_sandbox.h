// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A private home for tests that run the file-manager integration: HOME and the XDG data and
// config folders point into a fresh temporary folder, and PATH holds only its "bin" folder
// and the system's programs (so no notify-send unless a test puts one there).
#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>

#include "support/temp_dir.h"

namespace quavrel::test {

class ShellSandbox : public ::testing::Test {
protected:
    void SetUp() override;

    // A path inside the sandbox.
    std::string path(const std::string& relative) const { return dir_.file(relative); }
    std::string read(const std::string& relative) const { return ReadFileBytes(path(relative)); }

    // Writes the settings file the desktop program keeps, with its folder stored under `key`.
    void StoreProgramFolder(const std::string& folder, const std::string& key = "path");

    // Every file below the sandbox folders `roots`: path relative to the sandbox -> bytes and mode.
    std::map<std::string, std::string> Snapshot(
        std::initializer_list<const char*> roots = {"data", "config", "system-config"}) const;

    TempDir dir_;
    // The environment to run a program in the sandbox with.
    std::map<std::string, std::string> env_;
};

// The permission bits of `path` (0 when it cannot be read).
unsigned ModeOf(const std::string& path);

}  // namespace quavrel::test
