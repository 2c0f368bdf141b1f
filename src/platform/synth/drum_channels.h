// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which channels play drums at a point of a song, read from its events the way the renderer
// reads them: channel 10 of each port after a reset, GS "use for rhythm part" messages, and
// in XG mode bank MSB 126/127 on any part. Feed every event in time order.
#include <array>
#include <optional>

#include "platform/synth/synth_instance.h"

namespace quavrel {

struct MidiEvent;
struct MidiSong;

class DrumChannels {
public:
    enum class Mode { Gm, Gs, Xg };

    DrumChannels() { reset(Mode::Gs); }
    // Follows `e`; returns the reset it was when it was one (GM, GS or XG System On), so that
    // a reader that keeps more channel state can reset that too.
    std::optional<Mode> follow(const MidiSong& song, const MidiEvent& e);
    bool isDrum(int channel) const {
        return channel >= 0 && channel < SynthMidiChannels && drum_[static_cast<std::size_t>(channel)];
    }
    Mode mode() const { return mode_; }

private:
    void reset(Mode mode);
    Mode mode_ = Mode::Gs;
    std::array<bool, SynthMidiChannels> drum_{};
};

}  // namespace quavrel
