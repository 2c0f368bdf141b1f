// SPDX-License-Identifier: GPL-3.0-or-later
#include "shellext/handler/selection_arguments.h"

namespace quavrel::shell {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool StartsWith(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

}  // namespace

std::optional<std::string> LocalPathFromFileUri(const std::string& uri) {
    const std::string scheme = "file://";
    if (!StartsWith(uri, scheme)) return std::nullopt;
    std::string rest = uri.substr(scheme.size());
    if (StartsWith(rest, "localhost/")) rest.erase(0, std::string("localhost").size());
    if (rest.empty() || rest[0] != '/') return std::nullopt;  // another host, or no path
    std::string path;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            path += rest[i];
            continue;
        }
        if (i + 2 >= rest.size()) return std::nullopt;
        const int high = HexValue(rest[i + 1]);
        const int low = HexValue(rest[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        path += static_cast<char>(high * 16 + low);
        i += 2;
    }
    // A decoded NUL cannot be part of a file name.
    if (path.find('\0') != std::string::npos) return std::nullopt;
    return path;
}

std::vector<std::string> SelectionFromArguments(const std::vector<std::string>& args, const std::string& currentFolder) {
    std::vector<std::string> selection;
    for (const std::string& arg : args) {
        if (arg.empty()) continue;
        if (StartsWith(arg, "file://")) {
            if (auto path = LocalPathFromFileUri(arg)) selection.push_back(*path);
            continue;
        }
        if (arg[0] == '/') {
            selection.push_back(arg);
        } else if (!currentFolder.empty() && currentFolder.back() == '/') {
            selection.push_back(currentFolder + arg);
        } else {
            selection.push_back(currentFolder + "/" + arg);
        }
    }
    return selection;
}

}  // namespace quavrel::shell
