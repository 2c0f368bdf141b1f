// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The SHA-256 of a SoundFont, which every stem manifest names. Hashing a large font costs a
// good part of a second, so a digest is kept twice: in memory for the rest of the process,
// and in a small cache file for later runs, so that a second run does not read the font.
//
// The cache file, $XDG_CACHE_HOME/quavrel/soundfont-digests (else
// ~/.cache/quavrel/soundfont-digests), is plain text. Its first line is
// "quavrel-soundfont-digests 1"; each further line is one file, the least recently used first:
//     <sha256 hex> <size> <mtime ns> <ctime ns> <inode> <device> <canonical path>
// with decimal numbers (the times in nanoseconds since 1970), fields split by one space and
// the path last, so it may hold spaces (a path with a line break is never stored). An entry
// counts only while stat() still gives all of these for the path: a file rewritten with its
// old size and its mtime set back still has a new ctime, and a file put in place by a rename
// has a new inode. A file changed less than two seconds before it was read is not stored (it
// could change again within one timestamp tick). At most 64 entries are kept. The file is
// replaced through a temporary and a rename, so processes writing at once leave one whole
// version of it (the last one's).
// A missing, unreadable or damaged cache, or a folder that cannot be written, only costs a
// reading of the font: a line that does not parse is skipped, nothing fails.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace quavrel {

// The cache file's path for the current user; empty when no home folder is known.
std::string DigestCacheFile();

class DigestCache {
public:
    // `cacheFile` names the cache file at each lookup (empty: memory only).
    explicit DigestCache(std::function<std::string()> cacheFile = DigestCacheFile);

    // The SHA-256 of the regular file at `path` as lower-case hex; empty when it cannot be
    // read. Threads asking at once wait for one reading.
    std::string digestOf(const std::string& path);

    // What stat() says of a file; a digest holds while all of it is unchanged.
    struct Version {
        std::uint64_t size = 0;
        std::int64_t modified = 0;  // mtime, ns
        std::int64_t changed = 0;   // ctime, ns
        std::uint64_t inode = 0;
        std::uint64_t device = 0;
        bool operator==(const Version&) const = default;
    };

private:
    struct Known {
        Version version;
        std::string digest;
    };
    std::function<std::string()> cacheFile_;
    std::mutex mutex_;
    std::map<std::string, Known> known_;  // canonical path: its digest
};

// The digest of a SoundFont through the process's one DigestCache on the user's cache file.
std::string SoundFontDigest(const std::string& path);

}  // namespace quavrel
