// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/fonts/own_soundfonts.h"

#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <system_error>

#include "platform/synth/memory_fonts.h"
#include "platform/synth/midi_renderer.h"
#include "platform/synth/midi_song.h"

namespace quavrel {

namespace {

namespace fs = std::filesystem;

constexpr std::array<const char*, 6> FontExtensions = {".sf2", ".sf3", ".dls", ".SF2", ".SF3", ".DLS"};

bool IsDls(const fs::path& path) {
    const std::string ext = path.extension().string();
    return ext == ".dls" || ext == ".DLS";
}

std::optional<OwnSoundFont> FontNamed(const fs::path& folder, const std::string& stem) {
    for (const char* ext : FontExtensions) {
        const fs::path candidate = folder / (stem + ext);
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec)) {
            OwnSoundFont font;
            font.label = candidate.filename().string();
            font.path = candidate.string();
            font.dls = IsDls(candidate);
            return font;
        }
    }
    return std::nullopt;
}

// An anonymous file in memory holding `bytes`, closed with this object; its
// /proc/self/fd path names it for as long as it is open.
class MemoryFile {
public:
    explicit MemoryFile(const std::string& bytes) : fd_(memfd_create("quavrel-embedded-font", MFD_CLOEXEC)) {
        if (fd_ < 0) return;
        std::size_t written = 0;
        while (written < bytes.size()) {
            const ssize_t n = ::write(fd_, bytes.data() + written, bytes.size() - written);
            if (n <= 0) {
                ::close(fd_);
                fd_ = -1;
                return;
            }
            written += static_cast<std::size_t>(n);
        }
    }
    ~MemoryFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    bool ok() const { return fd_ >= 0; }
    std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }

private:
    int fd_;
};

}  // namespace

std::optional<OwnSoundFont> LocalSoundFontFor(const std::string& midiPath) {
    const fs::path source(midiPath);
    const fs::path folder = source.parent_path();
    if (auto font = FontNamed(folder, source.stem().string())) return font;
    const fs::path absolute = fs::absolute(folder.empty() ? fs::path(".") : folder).lexically_normal();
    const std::string folderName = (absolute.has_filename() ? absolute : absolute.parent_path()).filename().string();
    if (folderName.empty()) return std::nullopt;
    return FontNamed(folder, folderName);
}

std::optional<OwnSoundFont> EmbeddedSoundFontOf(const MidiSong& song, const std::string& midiPath) {
    if (!song.embeddedFont || !song.embeddedFont->bytes) return std::nullopt;
    OwnSoundFont font;
    font.label = (song.embeddedFont->dls ? "DLS embedded in " : "SoundFont embedded in ") +
                 fs::path(midiPath).filename().string();
    font.bytes = song.embeddedFont->bytes;
    font.dls = song.embeddedFont->dls;
    font.bankOffset = song.embeddedFont->bankOffset;
    return font;
}

bool StackOwnFont(MidiRenderer& renderer, const OwnSoundFont& font, std::string& error) {
    if (!font.bytes) return renderer.stackFont(font.path, font.bankOffset, error);
    if (font.dls) {
        // fluidsynth reads DLS by path only: an anonymous in-memory file stands in.
        MemoryFile file(*font.bytes);
        if (!file.ok()) {
            error = "no memory for the embedded DLS collection";
            return false;
        }
        return renderer.stackFont(file.path(), font.bankOffset, error);
    }
    MemoryFontRegistration registration(font.bytes);
    return renderer.stackFont(registration.name(), font.bankOffset, error);
}

}  // namespace quavrel
