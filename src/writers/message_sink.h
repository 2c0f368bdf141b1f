// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How writers and the MIDI source show their own message boxes (no owner window).
// The GUI shows a real box on the GUI thread, the CLI prints to stderr, tests record.
#include <string>

namespace quavrel {

class MessageSink {
public:
    virtual ~MessageSink() = default;
    // Blocks until the user has dismissed the message where a user is asked at all.
    virtual void showMessage(const std::string& caption, const std::string& text) = 0;
};

}  // namespace quavrel
