// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The converter's inputs: the MIDI files among the arguments, then those found in the
// folders given, and the arguments that name nothing at all (a misspelt folder).
#include <atomic>
#include <iosfwd>
#include <string>
#include <vector>

namespace quavrel::cli {

// One input file: the path as the user spelled it (the shard key, the same on every
// machine) and the absolute path the batch works with.
struct Input {
    std::string spelled;
    std::string absolute;
};

// An argument that is neither a MIDI file name nor an existing folder, and does not exist.
struct MissingInput {
    std::string spelled;
    std::string absolute;
    std::string cause;  // "No such file or directory"
};

struct InputList {
    std::vector<Input> files;  // duplicates dropped (the first kept)
    std::vector<MissingInput> missing;
};

std::string AbsoluteInputPath(const std::string& path);

// Why an input cannot be read when it is not there at all; empty otherwise (what else is
// wrong with it is for its conversion to report).
std::string MissingCause(const std::string& path);

// Reads the folders (errors of the scan and ignored arguments are told on `err`, each
// line starting with `program`: ); a missing argument is told as "cannot read X: cause".
InputList CollectInputs(const std::vector<std::string>& args, bool recurse, const std::atomic<bool>& cancel,
                        const char* program, std::ostream& err);

}  // namespace quavrel::cli
