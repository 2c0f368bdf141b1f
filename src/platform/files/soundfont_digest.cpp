// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/soundfont_digest.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "base/replace_file.h"
#include "base/user_folders.h"
#include "base/whole_io.h"
#include "platform/files/regular_file.h"
#include "platform/files/sha256.h"

namespace quavrel {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view Header = "quavrel-soundfont-digests 1";
constexpr std::size_t MaxEntries = 64;
// 64 lines of at most a few kilobytes each; anything larger is not ours.
constexpr std::uint64_t MaxCacheBytes = std::uint64_t{1} << 20;
constexpr std::size_t DigestLength = 64;
// Timestamps advance in ticks (coarse on many filesystems, two seconds on FAT): a file changed
// just before it was read may change again within the same tick, unseen by stat(). Its digest
// is used but stored only once its ctime is this much older than the reading.
constexpr std::int64_t SettleNanoseconds = 2'000'000'000;

struct Entry {
    std::string digest;
    DigestCache::Version version;
    std::string path;
};

std::int64_t Nanoseconds(const timespec& t) { return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; }

std::int64_t NowNanoseconds() {
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now);
}

std::optional<DigestCache::Version> VersionOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return DigestCache::Version{static_cast<std::uint64_t>(st.st_size), Nanoseconds(st.st_mtim),
                                Nanoseconds(st.st_ctim), static_cast<std::uint64_t>(st.st_ino),
                                static_cast<std::uint64_t>(st.st_dev)};
}

template <class Number>
bool ParseNumber(std::string_view field, Number& out) {
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), out);
    return error == std::errc{} && end == field.data() + field.size() && !field.empty();
}

bool IsDigest(std::string_view text) {
    return text.size() == DigestLength &&
           std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::optional<Entry> ParseLine(std::string_view line) {
    std::string_view fields[6];
    for (std::string_view& field : fields) {
        const auto space = line.find(' ');
        if (space == std::string_view::npos) return std::nullopt;
        field = line.substr(0, space);
        line.remove_prefix(space + 1);
    }
    Entry entry;
    DigestCache::Version& v = entry.version;
    if (!IsDigest(fields[0]) || !ParseNumber(fields[1], v.size) || !ParseNumber(fields[2], v.modified) ||
        !ParseNumber(fields[3], v.changed) || !ParseNumber(fields[4], v.inode) || !ParseNumber(fields[5], v.device) ||
        line.empty() || line.front() != '/')
        return std::nullopt;
    entry.digest = fields[0];
    entry.path = line;
    return entry;
}

std::string FormattedLine(const Entry& e) {
    const DigestCache::Version& v = e.version;
    return e.digest + ' ' + std::to_string(v.size) + ' ' + std::to_string(v.modified) + ' ' + std::to_string(v.changed) +
           ' ' + std::to_string(v.inode) + ' ' + std::to_string(v.device) + ' ' + e.path + '\n';
}

// The entries of the cache file; none when it is missing, not ours or unreadable. A line
// cut short (no line break) is skipped like any other that does not parse.
std::vector<Entry> ReadCache(const std::string& file) {
    RegularFile in(file);
    if (!in.ok() || in.size() > MaxCacheBytes) return {};
    std::string text(static_cast<std::size_t>(in.size()), '\0');
    if (!in.readAt(0, text.data(), text.size())) return {};
    std::string_view rest = text;
    std::vector<Entry> entries;
    bool first = true;
    for (auto end = rest.find('\n'); end != std::string_view::npos; end = rest.find('\n')) {
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end + 1);
        if (first) {
            if (line != Header) return {};
            first = false;
        } else if (auto entry = ParseLine(line)) {
            entries.push_back(std::move(*entry));
        }
    }
    return entries;
}

struct FdCloser {
    int fd;
    ~FdCloser() {
        if (fd >= 0) ::close(fd);
    }
};

// Replaces the cache file with `entries` through a temporary beside it; a failure leaves
// the old file and no temporary.
void WriteCache(const std::string& file, const std::vector<Entry>& entries) {
    std::error_code ec;
    fs::create_directories(fs::path(file).parent_path(), ec);
    std::string temporary = file + ".XXXXXX";
    FdCloser out{::mkostemp(temporary.data(), O_CLOEXEC)};
    if (out.fd < 0) return;
    std::string text = std::string(Header) + '\n';
    for (const Entry& entry : entries) text += FormattedLine(entry);
    if (!WriteWhole(out.fd, text.data(), text.size()).ok ||
        ReplaceFromTemporary(out.fd, temporary, file).failed != ReplaceOutcome::Done)
        ::unlink(temporary.c_str());
}

// `entries` with `entry` as the most recently used and the oldest beyond the limit dropped.
void PutLast(std::vector<Entry>& entries, Entry entry) {
    std::erase_if(entries, [&](const Entry& e) { return e.path == entry.path; });
    entries.push_back(std::move(entry));
    if (entries.size() > MaxEntries) entries.erase(entries.begin(), entries.end() - MaxEntries);
}

}  // namespace

std::string DigestCacheFile() {
    const std::string home = HomeFolder();
    const std::string folder = XdgFolder("XDG_CACHE_HOME", home.empty() ? std::string() : home + "/.cache");
    if (folder.empty()) return {};
    return folder + "/quavrel/soundfont-digests";
}

DigestCache::DigestCache(std::function<std::string()> cacheFile) : cacheFile_(std::move(cacheFile)) {}

std::string DigestCache::digestOf(const std::string& path) {
    std::error_code ec;
    const std::string canonical = fs::canonical(path, ec).string();
    const std::optional<Version> version = ec ? std::nullopt : VersionOf(canonical);
    if (!version) return Sha256::OfFile(path).value_or("");  // missing or not a regular file: refused there
    // Held while reading: workers asking at once wait for one reading instead of each
    // reading the font again.
    std::lock_guard lock(mutex_);
    if (auto it = known_.find(canonical); it != known_.end() && it->second.version == *version)
        return it->second.digest;
    const std::string file = cacheFile_ ? cacheFile_() : std::string();
    std::vector<Entry> cached = file.empty() ? std::vector<Entry>() : ReadCache(file);
    const auto hit = std::find_if(cached.begin(), cached.end(),
                                  [&](const Entry& e) { return e.path == canonical && e.version == *version; });
    std::string digest;
    bool store = false;
    if (hit != cached.end()) {
        digest = hit->digest;
        store = hit + 1 != cached.end();  // moves up to most recently used
    } else {
        const std::int64_t readingStarted = NowNanoseconds();
        digest = Sha256::OfFile(canonical).value_or("");
        // A file that changed while it was read gets no entry: its digest may be of neither
        // version. A path with a line break cannot be written as one line.
        store = !digest.empty() && VersionOf(canonical) == version && version->changed < readingStarted - SettleNanoseconds &&
                canonical.find('\n') == std::string::npos;
        // Other processes may have written entries while this one was reading.
        if (store && !file.empty()) cached = ReadCache(file);
    }
    known_[canonical] = {*version, digest};
    if (store && !file.empty()) {
        PutLast(cached, Entry{digest, *version, canonical});
        WriteCache(file, cached);
    }
    return digest;
}

std::string SoundFontDigest(const std::string& path) {
    static DigestCache cache;
    return cache.digestOf(path);
}

}  // namespace quavrel
