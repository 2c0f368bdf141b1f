// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/variants/soundfont_pool.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <mutex>

#include "engine/natural_order.h"
#include "platform/synth/loaded_soundfont.h"

namespace quavrel {

namespace fs = std::filesystem;

namespace {

std::mutex poolMutex;
std::shared_ptr<const SoundFontPool> currentPool;

std::string Absolute(const std::string& path) {
    std::error_code ec;
    const fs::path p = fs::absolute(path, ec);
    return ec ? path : p.lexically_normal().string();
}

std::string Canonical(const std::string& path) {
    std::error_code ec;
    const fs::path p = fs::weakly_canonical(path, ec);
    return ec ? Absolute(path) : p.string();
}

bool SoundFontName(const fs::path& p) {
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".sf2" || ext == ".sf3";
}

}  // namespace

std::vector<std::string> SoundFontPool::FontPaths(const TConfig& config, std::string& error) {
    std::vector<std::string> paths = {Absolute(config.soundfont)};
    // A file once, however it is reached (the default-GM link and the font it names).
    std::vector<std::string> files = {Canonical(config.soundfont)};
    auto add = [&](const std::string& path) {
        const std::string file = Canonical(path);
        if (std::find(files.begin(), files.end(), file) != files.end()) return;
        files.push_back(file);
        paths.push_back(Absolute(path));
    };
    for (const std::string& font : config.poolfonts) add(font);
    if (config.soundfontpool.empty()) return paths;
    std::error_code ec;
    if (!fs::is_directory(config.soundfontpool, ec)) {
        error = "The SoundFont pool " + config.soundfontpool + " is not a folder";
        return {};
    }
    std::vector<std::string> found;
    fs::directory_iterator it(config.soundfontpool, ec), end;
    for (; !ec && it != end; it.increment(ec))
        if (SoundFontName(it->path()) && it->is_regular_file(ec)) found.push_back(it->path().filename().string());
    if (ec) {
        error = "Cannot read the SoundFont pool " + config.soundfontpool + ": " + ec.message();
        return {};
    }
    if (found.empty()) {
        error = "The SoundFont pool " + config.soundfontpool + " holds no .sf2 or .sf3 file";
        return {};
    }
    std::sort(found.begin(), found.end(), [](const std::string& a, const std::string& b) { return NaturalLess(a, b); });
    for (const std::string& name : found) add((fs::path(config.soundfontpool) / name).string());
    return paths;
}

std::string SoundFontPool::Check(const TConfig& config) {
    std::string error;
    const std::vector<std::string> paths = FontPaths(config, error);
    for (const std::string& path : paths)
        if (const SoundFontPresets presets = ReadSoundFontPresets(path); !presets.ok)
            return "Cannot use the SoundFont " + path + (path == paths.front() ? "" : " of the pool") + ": " + presets.error;
    return error;
}

std::shared_ptr<const SoundFontPool> SoundFontPool::Load(const TConfig& config, std::string& error) {
    const std::vector<std::string> paths = FontPaths(config, error);
    if (paths.empty()) return nullptr;
    auto pool = std::make_shared<SoundFontPool>();
    for (std::size_t i = 0; i < paths.size(); ++i) {
        PoolFont font;
        font.path = paths[i];
        font.fileName = fs::path(paths[i]).filename().string();
        font.main = i == 0;
        SoundFontPresets presets = ReadSoundFontPresets(font.path);
        if (!presets.ok) {
            error = "Cannot use the SoundFont " + font.path + " of the pool: " + presets.error;
            return nullptr;
        }
        font.presets = std::move(presets.presets);
        if (!font.main) {
            AudioError code = AudioError::Ok;
            std::string why;
            font.loaded = LoadedSoundFont::Load(font.path, why, code);
            if (!font.loaded) {
                error = "Cannot use the SoundFont " + font.path + " of the pool: " + why;
                return nullptr;
            }
        }
        pool->fonts_.push_back(std::move(font));
    }
    return pool;
}

void SetCurrentSoundFontPool(std::shared_ptr<const SoundFontPool> pool) {
    std::lock_guard lock(poolMutex);
    currentPool = std::move(pool);
}

std::shared_ptr<const SoundFontPool> CurrentSoundFontPool() {
    std::lock_guard lock(poolMutex);
    return currentPool;
}

}  // namespace quavrel
