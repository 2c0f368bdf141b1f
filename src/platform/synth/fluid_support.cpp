#include "platform/synth/fluid_support.h"

#include <mutex>

namespace quavrel {

namespace {

thread_local std::string lastFluidError;

void LogToThread(int level, const char* message, void*) {
    if ((level == FLUID_PANIC || level == FLUID_ERR) && message) lastFluidError = message;
}

}  // namespace

void PrepareFluidSynth() {
    static std::once_flag once;
    std::call_once(once, [] {
        fluid_set_log_function(FLUID_PANIC, LogToThread, nullptr);
        fluid_set_log_function(FLUID_ERR, LogToThread, nullptr);
        fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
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

std::string TakeFluidError() {
    std::string e;
    e.swap(lastFluidError);
    return e;
}

}  // namespace quavrel
