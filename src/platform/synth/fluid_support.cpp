// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/synth/fluid_support.h"

#include <cstdio>
#include <cstring>
#include <glib.h>

#include <mutex>
#include <vector>

namespace quavrel {

namespace {

thread_local PresetFallbackWatch* presetWatch = nullptr;
thread_local VoiceAllocationCounts* allocationWatch = nullptr;
// What fluidsynth and the libraries under it (libinstpatch, through glib) said on this
// thread since the last TakeFluidError, in order.
thread_local std::vector<std::string> fluidErrors;
thread_local std::vector<std::string> libraryMessages;
thread_local int librariesHeard = 0;  // LibraryLogCapture scopes open on this thread

GLogFunc previousGlibHandler = nullptr;
gpointer previousGlibData = nullptr;

void LogToThread(int level, const char* message, void*) {
    if ((level == FLUID_PANIC || level == FLUID_ERR) && message) fluidErrors.emplace_back(message);
}

// glib's messages (libinstpatch reports a SoundFont it cannot read as a CRITICAL, through
// glib) belong to the load that caused them; outside such a load they go where they went.
void GlibToThread(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer) {
    if (librariesHeard > 0) {
        if (message && (level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING)))
            libraryMessages.emplace_back(message);
        return;
    }
    if (previousGlibHandler) previousGlibHandler(domain, level, message, previousGlibData);
}

// The synthesiser tells of a missing preset only in its log, as
// "Instrument not found on channel C [bank=B prog=P], substituted [bank=B2 prog=P2]" or
// "No preset found on channel C [bank=B prog=P]".
// Out of voices, fluidsynth says "Polyphony exceeded, trying to kill a voice" (a debug
// message) and, when no voice can be killed, "Failed to allocate a synthesis process.".
constexpr const char* StealNotice = "Polyphony exceeded";
constexpr const char* AllocationFailure = "Failed to allocate a synthesis process";

void DebugToThread(int, const char* message, void*) {
    if (allocationWatch && message && std::strncmp(message, StealNotice, std::strlen(StealNotice)) == 0)
        ++allocationWatch->steals;
}

void WarningToThread(int, const char* message, void*) {
    if (allocationWatch && message &&
        std::strncmp(message, AllocationFailure, std::strlen(AllocationFailure)) == 0) {
        ++allocationWatch->failures;
        return;
    }
    if (!presetWatch || !message) return;
    PresetFallback f;
    int channel = 0;
    if (std::sscanf(message, "Instrument not found on channel %d [bank=%d prog=%d], substituted [bank=%d prog=%d]",
                    &channel, &f.bank, &f.program, &f.playedBank, &f.playedProgram) == 5) {
        f.substituted = true;
        presetWatch->note(f);
    } else if (std::sscanf(message, "No preset found on channel %d [bank=%d prog=%d]", &channel, &f.bank,
                           &f.program) == 3) {
        presetWatch->note(f);
    }
}

}  // namespace

void PrepareFluidSynth() {
    static std::once_flag once;
    std::call_once(once, [] {
        fluid_set_log_function(FLUID_PANIC, LogToThread, nullptr);
        fluid_set_log_function(FLUID_ERR, LogToThread, nullptr);
        fluid_set_log_function(FLUID_WARN, WarningToThread, nullptr);
        fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
        fluid_set_log_function(FLUID_DBG, DebugToThread, nullptr);
        previousGlibHandler = g_log_set_default_handler(GlibToThread, nullptr);
        // The first synthesiser runs the library's unguarded one-time initialisation
        // (conversion tables, dither); do it here, under the once flag.
        FluidSettingsPtr settings(new_fluid_settings());
        if (settings) {
            FluidSynthPtr synth(new_fluid_synth(settings.get()));
        }
    });
}

VoiceAllocationWatch::VoiceAllocationWatch(VoiceAllocationCounts& counts) : outer_(allocationWatch) {
    allocationWatch = &counts;
}
VoiceAllocationWatch::~VoiceAllocationWatch() { allocationWatch = outer_; }
PresetFallbackWatch::PresetFallbackWatch() : outer_(presetWatch) { presetWatch = this; }
PresetFallbackWatch::~PresetFallbackWatch() { presetWatch = outer_; }
LibraryLogCapture::LibraryLogCapture() { ++librariesHeard; }
LibraryLogCapture::~LibraryLogCapture() { --librariesHeard; }

std::string TakeFluidError() {
    // The first error is the cause; fluidsynth's later ones (other loaders tried, "Failed to
    // load SoundFont") follow from it. A library's own message counts when fluidsynth gave none.
    std::string cause = !fluidErrors.empty()       ? fluidErrors.front()
                        : !libraryMessages.empty() ? libraryMessages.front()
                                                   : std::string();
    fluidErrors.clear();
    libraryMessages.clear();
    return cause;
}

}  // namespace quavrel
