// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/output_paths.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "engine/rehearsal/rehearsal_set.h"
#include "engine/datasets/dataset_layout.h"
#include "writers/writer.h"

namespace quavrel {

namespace {

bool EndsWithSlash(const std::string& s) { return !s.empty() && s.back() == '/'; }

// The folder part of a path with its trailing "/"; empty for a bare name.
std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string FileNameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// tolower is undefined for negative values, which bytes of UTF-8 names can be where char is
// signed; hence the cast.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Position of the first occurrence of `needle` in `hay`, letters compared without case.
std::string::size_type FindNoCase(const std::string& hay, const std::string& needle) {
    // An empty `needle` would match at position 0, so OutputPathFor rules out an empty base before
    // it asks.
    const auto it = std::search(hay.begin(), hay.end(), needle.begin(), needle.end(),
                                [](char a, char b) { return Lower(a) == Lower(b); });
    return it == hay.end() ? std::string::npos : static_cast<std::string::size_type>(it - hay.begin());
}

std::string PlainRule(const std::string& output, const std::string& source) {
    return EndsWithSlash(output) ? output + FileNameOf(source) : output + "/" + FileNameOf(source);
}

}  // namespace

std::string OutputExtensionOf(int codec) { return WriterClassOf(codec).extension; }
std::string OutputFilterOf(int codec) { return WriterClassOf(codec).filter; }

std::string PathPrefix(const std::string& path, int n) {
    if (path.empty()) return {};
    int seen = 0;
    // Stops before the last character, so a closing "/" is not counted. For "/a/b/c.mid", n = 2
    // gives "/a/" and n = 3 gives "/a/b/".
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        if (path[i] == '/' && ++seen == n) return path.substr(0, i + 1);
    }
    return path.substr(0, path.size() - 1);
}

std::string getbasepath(const std::vector<std::string>& paths) {
    if (paths.empty() || paths.front().empty()) return {};
    const std::string& first = paths.front();
    // Counts as PathPrefix does, leaving out the last character, so each prefix of `first` tried
    // below ends in "/". A path with fewer separators gives a prefix that cannot equal it, which
    // ends the search.
    const int m = static_cast<int>(std::count(first.begin(), first.end() - 1, '/'));
    std::string base;
    for (int d = 1; d <= m; ++d) {
        const std::string prefix = PathPrefix(first, d);
        // For "/m/a/x.mid" and "/m/b/y.mid" the depths give "/", then "/m/", then differ, so the
        // base is "/m/". A single path has nothing to differ from and gives its own folder.
        const bool allShare = std::all_of(paths.begin() + 1, paths.end(),
                                          [&](const std::string& p) { return PathPrefix(p, d) == prefix; });
        if (!allShare) break;
        base = prefix;
    }
    return base;
}

OutputTarget OutputPathFor(const TConfig& cfg, const std::string& keepFolderBase, const std::string& source) {
    OutputTarget t;
    if (cfg.samefolder) {
        t.folder = FolderOf(source);
        t.path = source;
    } else if (cfg.keepfolder && !keepFolderBase.empty()) {
        const std::string output = EndsWithSlash(cfg.output) ? cfg.output : cfg.output + "/";
        const auto at = FindNoCase(source, keepFolderBase);
        // The base is a prefix of every row; a source outside it goes flat into `output`
        // rather than anywhere near its own folder.
        t.path = at == std::string::npos ? PlainRule(output, source)
                                         : std::string(source).replace(at, keepFolderBase.size(), output);
        t.folder = FolderOf(t.path);
    } else {
        t.path = PlainRule(cfg.output, source);
        t.folder = cfg.output;
    }
    // A timbre variant is a piece of its own: "<name>.v2.<ext>", or the track folder "<name>.v2/".
    if (cfg.variant > 0) {
        const std::filesystem::path p(t.path);
        t.path = (p.parent_path() / (p.stem().string() + ".v" + std::to_string(cfg.variant) +
                                     (p.has_extension() ? p.extension().string() : std::string(".x")))).string();
    }
    // The dataset layout: the mix is the track folder's `mix.<ext>`.
    if (TrackFolderLayout(cfg)) {
        const std::filesystem::path p(t.path);
        // "..mid" and "...mid" would name the output folder itself or its parent: such a
        // track folder keeps the whole file name.
        const std::filesystem::path name = p.stem() == "." || p.stem() == ".." ? p.filename() : p.stem();
        t.path = ((p.parent_path() / name).string() + "/") + TrackMixName + ".x";
    }
    const std::string extension = OutputExtensionOf(cfg.codec);
    t.path = ReplaceExtension(t.path, extension);
    // One rehearsal mix instead of the mix: "<name> - Soprano (forward).<ext>".
    t.path.insert(t.path.size() - extension.size() - 1, RehearsalNameSuffix(cfg));
    return t;
}

void CreateOutputFolder(const std::string& folder) {
    // A bare file name has an empty folder part, and there is nothing to create for it.
    if (folder.empty()) return;
    std::error_code ec;
    // The error_code form keeps a failure from throwing.
    std::filesystem::create_directories(folder, ec);
}

}  // namespace quavrel
