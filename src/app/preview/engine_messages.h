// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The MIDI source's own message boxes ("Error initializing audio!", "Error decode audio!"):
// no owner window, the application title as caption when none is given, button OK.
// Main thread (the engine shows them from InitAudio, Play and SeekPercent).
#include "writers/message_sink.h"

namespace quavrel {

class EngineMessages : public MessageSink {
public:
    void showMessage(const std::string& caption, const std::string& text) override;
};

}  // namespace quavrel
