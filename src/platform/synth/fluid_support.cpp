#include "platform/synth/fluid_support.h"

#include <cstdio>
#include <mutex>

namespace quavrel {

namespace {

thread_local std::string lastFluidError;
thread_local PresetFallbackWatch* presetWatch = nullptr;

void LogToThread(int level, const char* message, void*) {
    if ((level == FLUID_PANIC || level == FLUID_ERR) && message) lastFluidError = message;
}

// The synthesiser tells of a missing preset only in its log, as
// "Instrument not found on channel C [bank=B prog=P], substituted [bank=B2 prog=P2]" or
// "No preset found on channel C [bank=B prog=P]".
void WarningToThread(int, const char* message, void*) {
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
        fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
        // The first synthesiser runs the library's unguarded one-time initialisation
        // (conversion tables, dither); do it here, under the once flag.
        FluidSettingsPtr settings(new_fluid_settings());
        if (settings) {
            FluidSynthPtr synth(new_fluid_synth(settings.get()));
        }
    });
}

PresetFallbackWatch::PresetFallbackWatch() : outer_(presetWatch) { presetWatch = this; }
PresetFallbackWatch::~PresetFallbackWatch() { presetWatch = outer_; }

std::string TakeFluidError() {
    std::string e;
    e.swap(lastFluidError);
    return e;
}

}  // namespace quavrel
