// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading, replacing and removing the files that hold our entries. A file is ours when it carries
// the class id; anything else at one of our names is never overwritten or removed.
#include <string>
#include <sys/types.h>

namespace quavrel::shell {

// The file's bytes; `exists` tells a missing file from an empty one. Throws RegistrationError
// ("PATH: reason") when it exists but cannot be read.
std::string ReadEntryFile(const std::string& path, bool* exists);

// Replaces `path` with `content` atomically (a temporary file beside it, then rename), creating
// missing folders. The file gets `mode`, or keeps its own mode when it already exists. A symbolic
// link is followed, so that a linked file (dotfile managers) stays linked. Throws
// RegistrationError on any failure; no half-written file is left behind.
void ReplaceEntryFile(const std::string& path, const std::string& content, mode_t mode);

// Writes one of our own files: refuses (RegistrationError) when a file that is not ours stands at
// `path`.
void WriteOwnEntryFile(const std::string& path, const std::string& content, mode_t mode);

enum class RemoveResult { Removed, Absent, NotOurs };

// Removes `path` when it is one of ours. Throws RegistrationError when removal fails.
RemoveResult RemoveOwnEntryFile(const std::string& path);

// True when the text carries our class id.
bool IsOurEntry(const std::string& content);

}  // namespace quavrel::shell
