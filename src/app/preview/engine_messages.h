// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The MIDI source's own message boxes ("Error initializing audio!", "Error decode audio!"):
// no owner window, the application title as caption when none is given, button OK.
// Main thread (the engine shows them from InitAudio, Play and SeekPercent).
#include <string>
#include <utility>
#include <vector>

#include "writers/message_sink.h"

namespace quavrel {

class EngineMessages : public MessageSink {
public:
    void showMessage(const std::string& caption, const std::string& text) override;
    // While held, messages are kept instead of shown: at start-up the window says them in
    // its own way (a missing sound card must not stop the program at a box).
    void hold(bool held) { held_ = held; }
    // The texts kept while held, in order; the list is empty afterwards.
    std::vector<std::string> takeHeld() { return std::exchange(kept_, {}); }

private:
    bool held_ = false;
    std::vector<std::string> kept_;
};

}  // namespace quavrel
