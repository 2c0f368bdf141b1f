// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/stems/note_labels.h"

#include <algorithm>

#include "engine/stems/json_text.h"
#include "engine/stems/stem_plan.h"
#include "platform/synth/midi_song.h"

namespace quavrel {

std::string NoteLabelsCsv(const MidiSong& song, const StemPlan& plan, int sampleRate, std::int64_t renderedFrames) {
    auto seconds = [&](std::int64_t time) {
        const std::int64_t frame = time < 0 ? renderedFrames : std::min(song.FramesAt(time, sampleRate), renderedFrames);
        return FixedNumber(static_cast<double>(frame) / sampleRate, 6);
    };
    std::string csv = "onset,offset,sound_offset,pitch,velocity,channel,program,stem\n";
    csv.reserve(csv.size() + plan.notes.size() * 48);
    for (const PlannedNote& n : plan.notes) {
        csv += seconds(n.on) + ',' + seconds(n.off) + ',' + seconds(n.soundOff) + ',' + std::to_string(n.pitch) + ',' +
               std::to_string(n.velocity) + ',' + std::to_string(n.channel) + ',' + std::to_string(n.program) + ',' +
               (n.stem >= 0 ? std::to_string(n.stem + 1) : std::string()) + '\n';
    }
    return csv;
}

}  // namespace quavrel
