// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ffmpeg/ffmpeg_log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

extern "C" {
#include <libavutil/log.h>
}

namespace quavrel::ffmpeg {

namespace {

std::mutex sinkMutex;
LogSink& Sink() {
    static LogSink sink;
    return sink;
}

// The parts of a line FFmpeg writes in several calls, per thread until its newline.
thread_local std::string pendingText;
thread_local int pendingLevel = AV_LOG_QUIET;

extern "C" void OnLibraryLog(void* object, int level, const char* format, va_list args) {
    char text[1024];
    va_list copy;
    va_copy(copy, args);
    const int written = std::vsnprintf(text, sizeof text, format, copy);
    va_end(copy);
    if (written < 0) return;
    if (pendingText.empty()) pendingLevel = level;
    pendingText += text;
    // A line that never ends is passed on in pieces rather than kept growing.
    if (pendingText.empty() || (pendingText.back() != '\n' && pendingText.size() < 4096)) return;
    if (pendingText.back() == '\n') pendingText.pop_back();
    const AVClass* kind = object ? *static_cast<AVClass* const*>(object) : nullptr;
    const char* component = kind && kind->item_name ? kind->item_name(object) : nullptr;
    const std::string line = LibraryLogLine(pendingLevel, component, pendingText);
    pendingText.clear();
    if (line.empty()) return;
    std::lock_guard lock(sinkMutex);
    if (Sink()) Sink()(line);
}

}  // namespace

std::string LibraryLogLine(int level, const char* component, const std::string& text) {
    // Lower levels are the graver ones.
    if (level > AV_LOG_ERROR || text.empty()) return {};
    return std::string("FFmpeg") + (component && *component ? std::string(" (") + component + ")" : "") + ": " + text;
}

void RouteLibraryLog(LogSink sink) {
    {
        std::lock_guard lock(sinkMutex);
        Sink() = std::move(sink);
    }
    av_log_set_callback(OnLibraryLog);
}

}  // namespace quavrel::ffmpeg
