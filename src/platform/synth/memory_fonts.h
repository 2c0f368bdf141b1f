// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SoundFonts held in memory (one embedded in an RMID file), loaded by fluidsynth without a
// temporary file: a name made by MemoryFontName stands for the bytes while a
// MemoryFontRegistration lives, and the loader that every synthesiser of ours gets reads
// those bytes through fluidsynth's file callbacks. Other names are files on disk, read as
// fluidsynth's own loader reads them (a DLS file goes on to libinstpatch's loader).
#include <fluidsynth.h>

#include <memory>
#include <string>

namespace quavrel {

// Makes `bytes` loadable under name() for as long as this object lives. Thread-safe.
class MemoryFontRegistration {
public:
    explicit MemoryFontRegistration(std::shared_ptr<const std::string> bytes);
    ~MemoryFontRegistration();
    MemoryFontRegistration(const MemoryFontRegistration&) = delete;
    MemoryFontRegistration& operator=(const MemoryFontRegistration&) = delete;
    const std::string& name() const { return name_; }

private:
    std::string name_;
};

// True for a name made by MemoryFontRegistration.
bool IsMemoryFontName(const std::string& name);

// Adds the in-memory loader to `synth` (tried before fluidsynth's own ones).
void AddMemoryFontLoader(fluid_synth_t* synth, fluid_settings_t* settings);

}  // namespace quavrel
