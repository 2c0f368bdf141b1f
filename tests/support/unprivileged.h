// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Read-only folders stop users, not root: a test of one needs a user whom permissions bind.
// When the tests run as root (as in CI containers), the checks below run as a throwaway user
// (a uid and gid that no account uses) in a child process; otherwise they run as the user
// running the tests, so the same cases run everywhere.
#include <functional>
#include <string>

namespace quavrel::test {

// Makes `path` and everything below it belong to the user the checks run as (as root: the
// throwaway user; otherwise nothing changes, the files are already the caller's).
void GiveToCheckingUser(const std::string& path);

// Runs `check` in a child process as that user and returns what it returned: a failure text,
// empty when the check passed. A child that dies instead reports how.
std::string RunAsCheckingUser(const std::function<std::string()>& check);

}  // namespace quavrel::test
