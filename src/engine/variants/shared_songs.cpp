// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/variants/shared_songs.h"

#include <sys/stat.h>

#include <deque>
#include <mutex>
#include <tuple>

namespace quavrel {

namespace {

// More than the workers of a batch ever have in progress at once, far fewer than a collection.
constexpr std::size_t MaxKeptSongs = 64;

struct FileKey {
    std::string path;
    long long size = 0, modified = 0, inode = 0;
    bool operator==(const FileKey&) const = default;
};

struct Kept {
    FileKey key;
    int shortestRate = 0;
    std::shared_ptr<const MidiSong> song;
    int readsLeft = 0;
};

std::mutex mutex;
int renders = 0;  // 0: not sharing
std::deque<Kept> kept;

bool KeyOf(const std::string& path, FileKey& key) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    key = {path, static_cast<long long>(st.st_size),
           static_cast<long long>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, static_cast<long long>(st.st_ino)};
    return true;
}

}  // namespace

SongSharing::SongSharing(int n) {
    std::lock_guard lock(mutex);
    renders = n;
    kept.clear();
}

SongSharing::~SongSharing() {
    std::lock_guard lock(mutex);
    renders = 0;
    kept.clear();
}

MidiParseResult ReadSharedMidiFile(const std::string& path, int shortestRate, const std::atomic<bool>* cancel) {
    FileKey key;
    {
        std::lock_guard lock(mutex);
        if (renders < 2 || !KeyOf(path, key)) return ReadMidiFile(path, shortestRate, cancel);
        for (auto it = kept.begin(); it != kept.end(); ++it) {
            if (!(it->key == key) || it->shortestRate != shortestRate) continue;
            MidiParseResult shared{it->song, {}, AudioError::Ok};
            if (--it->readsLeft <= 0) kept.erase(it);
            return shared;
        }
    }
    // Read outside the lock: other workers go on with their own files meanwhile.
    MidiParseResult parsed = ReadMidiFile(path, shortestRate, cancel);
    if (!parsed.song) return parsed;
    std::lock_guard lock(mutex);
    if (renders < 2) return parsed;
    if (kept.size() >= MaxKeptSongs) kept.pop_front();
    kept.push_back({key, shortestRate, parsed.song, renders - 1});
    return parsed;
}

}  // namespace quavrel
