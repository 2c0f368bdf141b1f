// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/synth/memory_fonts.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace quavrel {

namespace {

constexpr const char* Prefix = "quavrel-memory-font:";

std::mutex registryMutex;
std::map<std::string, std::shared_ptr<const std::string>>& Registry() {
    static std::map<std::string, std::shared_ptr<const std::string>> registry;
    return registry;
}

// An open "file": the bytes (kept alive by the handle) and a read position, or, for any
// other name, the file on disk. This loader is tried before fluidsynth's own, so it reads
// files from disk exactly as fluidsynth's would (and fails on them with the same causes):
// a name it could not open would otherwise put its own error before the true one.
struct MemoryFile {
    std::shared_ptr<const std::string> bytes;
    fluid_long_long_t position = 0;
    std::FILE* disk = nullptr;
};

void* OpenFont(const char* filename) {
    if (filename == nullptr) return nullptr;
    // fluidsynth holds the handle until it calls CloseFont.
    if (std::strncmp(filename, Prefix, std::strlen(Prefix)) != 0) {
        std::FILE* disk = std::fopen(filename, "rb");
        return disk ? std::make_unique<MemoryFile>(MemoryFile{nullptr, 0, disk}).release() : nullptr;
    }
    std::lock_guard lock(registryMutex);
    const auto it = Registry().find(filename);
    if (it == Registry().end()) return nullptr;
    return std::make_unique<MemoryFile>(MemoryFile{it->second, 0, nullptr}).release();
}

int ReadFont(void* buffer, fluid_long_long_t count, void* handle) {
    auto* file = static_cast<MemoryFile*>(handle);
    if (file->disk)
        return count >= 0 && std::fread(buffer, 1, static_cast<std::size_t>(count), file->disk) == static_cast<std::size_t>(count)
                   ? FLUID_OK
                   : FLUID_FAILED;
    const auto size = static_cast<fluid_long_long_t>(file->bytes->size());
    if (count < 0 || file->position + count > size) return FLUID_FAILED;
    std::memcpy(buffer, file->bytes->data() + file->position, static_cast<std::size_t>(count));
    file->position += count;
    return FLUID_OK;
}

int SeekFont(void* handle, fluid_long_long_t offset, int origin) {
    auto* file = static_cast<MemoryFile*>(handle);
    if (file->disk) return fseeko(file->disk, static_cast<off_t>(offset), origin) == 0 ? FLUID_OK : FLUID_FAILED;
    const auto size = static_cast<fluid_long_long_t>(file->bytes->size());
    fluid_long_long_t to = offset;
    if (origin == SEEK_CUR) to += file->position;
    else if (origin == SEEK_END) to += size;
    else if (origin != SEEK_SET) return FLUID_FAILED;
    if (to < 0 || to > size) return FLUID_FAILED;
    file->position = to;
    return FLUID_OK;
}

fluid_long_long_t TellFont(void* handle) {
    const auto* file = static_cast<MemoryFile*>(handle);
    return file->disk ? static_cast<fluid_long_long_t>(ftello(file->disk)) : file->position;
}

int CloseFont(void* handle) {
    std::unique_ptr<MemoryFile> file(static_cast<MemoryFile*>(handle));
    if (file->disk) std::fclose(file->disk);
    return FLUID_OK;
}

}  // namespace

bool IsMemoryFontName(const std::string& name) { return name.rfind(Prefix, 0) == 0; }

MemoryFontRegistration::MemoryFontRegistration(std::shared_ptr<const std::string> bytes) {
    static std::atomic<unsigned long long> next{1};
    name_ = std::string(Prefix) + std::to_string(next.fetch_add(1)) + ".sf2";
    std::lock_guard lock(registryMutex);
    Registry()[name_] = std::move(bytes);
}

MemoryFontRegistration::~MemoryFontRegistration() {
    std::lock_guard lock(registryMutex);
    Registry().erase(name_);
}

void AddMemoryFontLoader(fluid_synth_t* synth, fluid_settings_t* settings) {
    fluid_sfloader_t* loader = new_fluid_defsfloader(settings);
    if (loader == nullptr) return;
    fluid_sfloader_set_callbacks(loader, OpenFont, ReadFont, SeekFont, TellFont, CloseFont);
    fluid_synth_add_sfloader(synth, loader);  // the synthesiser owns it from here
}

}  // namespace quavrel
