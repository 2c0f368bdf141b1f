// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Glue to libfluidsynth: owning handles, and its log routed to a per-thread "last error"
// so that a failed load on a worker thread reports its own reason. fluidsynth's one-time
// global set-up is done here, once, before any synthesiser is created on another thread.
#include <fluidsynth.h>

#include <memory>
#include <optional>
#include <string>

namespace quavrel {

struct FluidSettingsDeleter {
    void operator()(fluid_settings_t* s) const { delete_fluid_settings(s); }
};
struct FluidSynthDeleter {
    void operator()(fluid_synth_t* s) const { delete_fluid_synth(s); }
};
using FluidSettingsPtr = std::unique_ptr<fluid_settings_t, FluidSettingsDeleter>;
using FluidSynthPtr = std::unique_ptr<fluid_synth_t, FluidSynthDeleter>;

// Installs the log handlers and runs fluidsynth's global initialisation. Idempotent and
// thread-safe; every synthesiser creation calls it first.
void PrepareFluidSynth();
// While one lives, what glib-based libraries under fluidsynth (libinstpatch) log on this
// thread is kept for TakeFluidError instead of being printed.
class LibraryLogCapture {
public:
    LibraryLogCapture();
    ~LibraryLogCapture();
    LibraryLogCapture(const LibraryLogCapture&) = delete;
    LibraryLogCapture& operator=(const LibraryLogCapture&) = delete;
};
// The cause of what failed on this thread: the first error fluidsynth logged since the
// last call, else the first message a library logged under a LibraryLogCapture; empty
// when there was none. Clears what was kept.
std::string TakeFluidError();

// A preset the synthesiser did not find, and what it played instead.
struct PresetFallback {
    int bank = 0;
    int program = 0;
    bool substituted = false;  // false: nothing plays
    int playedBank = 0;
    int playedProgram = 0;
};

// While it lives, the synthesiser's notice of a missing preset on this thread is caught
// (the program change that asked for it runs on this thread).
class PresetFallbackWatch {
public:
    PresetFallbackWatch();
    ~PresetFallbackWatch();
    PresetFallbackWatch(const PresetFallbackWatch&) = delete;
    PresetFallbackWatch& operator=(const PresetFallbackWatch&) = delete;
    const std::optional<PresetFallback>& fallback() const { return fallback_; }
    void note(const PresetFallback& f) { fallback_ = f; }

private:
    std::optional<PresetFallback> fallback_;
    PresetFallbackWatch* outer_;
};

// What the synthesiser said about voice allocation during one note-on: each time it ran
// out of voices and tried to kill one, and each voice it could not start at all.
struct VoiceAllocationCounts {
    int steals = 0;
    int failures = 0;
};

// While it lives, the synthesiser's allocation notices on this thread are counted in
// `counts` (the note-on that caused them runs on this thread).
class VoiceAllocationWatch {
public:
    explicit VoiceAllocationWatch(VoiceAllocationCounts& counts);
    ~VoiceAllocationWatch();
    VoiceAllocationWatch(const VoiceAllocationWatch&) = delete;
    VoiceAllocationWatch& operator=(const VoiceAllocationWatch&) = delete;

private:
    VoiceAllocationCounts* outer_;
};

}  // namespace quavrel
