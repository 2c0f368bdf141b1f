// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A short note kept with a file (a Linux extended attribute in the "user." namespace): it
// travels with the file through renames and is invisible to players and tag readers. A
// file system without user attributes keeps none; callers treat that as "no note".
#include <optional>
#include <string>

namespace quavrel {

// Stores `value` under `name` ("user.<...>") on `path`; false when the file system refuses.
bool SetFileNote(const std::string& path, const std::string& name, const std::string& value);

// The note `name` of `path`, or nothing when there is none (or no file).
std::optional<std::string> FileNote(const std::string& path, const std::string& name);

}  // namespace quavrel
