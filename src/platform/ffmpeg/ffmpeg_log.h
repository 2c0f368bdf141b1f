// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// FFmpeg's own log, routed through the program's messages instead of straight onto stderr
// (where it would break a quiet run and a progress display with lines such as "[ogg @
// 0x...] 717 bytes of comment header remain"). Only errors are passed on: FFmpeg's warnings
// and notes are about details the program handles itself (it reports every failure with
// its cause), so they are dropped.
#include <functional>
#include <string>

namespace quavrel::ffmpeg {

// One line, without its newline: "FFmpeg (ogg): ..." naming the component that wrote it.
using LogSink = std::function<void(const std::string& line)>;

// From now on FFmpeg's error lines go to `sink` (from whatever thread FFmpeg logs on; the
// sink serialises itself); an empty sink drops them too. Process-wide, replaces the sink
// set before.
void RouteLibraryLog(LogSink sink);

// The line for one FFmpeg log call of `level`, or empty when it is not passed on.
std::string LibraryLogLine(int level, const char* component, const std::string& text);

}  // namespace quavrel::ffmpeg
