// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/command_line.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "base/midi_files.h"

namespace quavrel {

namespace {

std::string Upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

}  // namespace

IncomingPaths SortIncomingPaths(const std::vector<std::string>& paths) {
    IncomingPaths in;
    for (const auto& p : paths) {
        std::error_code ec;
        if (!p.empty() && std::filesystem::is_directory(p, ec))
            in.folders.push_back(p);
        else if (IsMidiFile(p))
            in.files.push_back(p);
        else
            in.ignored.push_back(p);
    }
    return in;
}

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine cl;
    static_cast<IncomingPaths&>(cl) = SortIncomingPaths(args);
    cl.automated = !args.empty() && Upper(args.front()) == "/AUTOMATE";
    if (cl.automated && !cl.ignored.empty() && cl.ignored.front() == args.front())
        cl.ignored.erase(cl.ignored.begin());
    return cl;
}

}  // namespace quavrel
