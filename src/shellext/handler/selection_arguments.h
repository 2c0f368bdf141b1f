// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Turns the arguments a file manager passes to `quavrel-shell invoke` into the selection: full
// paths in the order given.
#include <optional>
#include <string>
#include <vector>

namespace quavrel::shell {

// A "file://" URI (host empty or "localhost") as a local path, percent-escapes decoded; nullopt
// for any other URI or a malformed escape. Nemo hands over URIs because they need no quoting.
std::optional<std::string> LocalPathFromFileUri(const std::string& uri);

// Each argument as a full path: URIs decoded, relative paths (a Nautilus script gets names in the
// current folder) resolved against `currentFolder`. Nothing else changes: no symlink is resolved
// and no length is cut. Empty arguments and file URIs of another host are dropped.
std::vector<std::string> SelectionFromArguments(const std::vector<std::string>& args, const std::string& currentFolder);

}  // namespace quavrel::shell
