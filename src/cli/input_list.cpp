// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/input_list.h"

#include <filesystem>
#include <ostream>
#include <set>
#include <system_error>

#include "cli/terminal_text.h"
#include "engine/command_line.h"
#include "engine/folder_scan.h"

namespace quavrel::cli {

namespace {

class StreamSink : public MessageSink {
public:
    StreamSink(const char* program, std::ostream& err) : program_(program), err_(err) {}
    void showMessage(const std::string& caption, const std::string& text) override {
        err_ << program_ << ": " << TerminalText(caption + " " + text) << "\n";
    }

private:
    const char* program_;
    std::ostream& err_;
};

}  // namespace

std::string AbsoluteInputPath(const std::string& path) {
    std::error_code ec;
    const auto abs = std::filesystem::absolute(path, ec);
    return (ec ? std::filesystem::path(path) : abs).lexically_normal().string();
}

std::string MissingCause(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) return {};
    return ec ? ec.message() : "No such file or directory";
}

InputList CollectInputs(const std::vector<std::string>& args, bool recurse, const std::atomic<bool>& cancel,
                        const char* program, std::ostream& err) {
    const IncomingPaths incoming = SortIncomingPaths(args);
    InputList list;
    for (const auto& ignored : incoming.ignored) {
        // A name that is not there is a mistake on the command line, not a file to skip.
        if (const std::string cause = MissingCause(ignored); !cause.empty()) {
            err << program << ": cannot read " << TerminalText(ignored) << ": " << cause << "\n";
            list.missing.push_back({ignored, AbsoluteInputPath(ignored), cause});
            continue;
        }
        err << program << ": ignoring " << TerminalText(ignored) << ": neither a MIDI file nor a folder\n";
    }
    std::set<std::string> seen;
    auto add = [&](const std::string& spelled) {
        Input in{spelled, AbsoluteInputPath(spelled)};
        if (seen.insert(in.absolute).second) list.files.push_back(std::move(in));
    };
    // As the list gets them from a command line: the files first, then what the scan finds.
    for (const auto& file : incoming.files) add(file);
    StreamSink sink(program, err);
    ScanPendingFolders(incoming.folders, recurse, cancel, add, &sink);
    return list;
}

}  // namespace quavrel::cli
