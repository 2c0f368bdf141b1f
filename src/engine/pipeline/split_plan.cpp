// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/pipeline/split_plan.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/stems/stem_plan.h"
#include "platform/synth/midi_song.h"
#include "platform/synth/synth_instance.h"

namespace quavrel {

std::vector<std::vector<bool>> PlanSplit(const MidiSong& song, const SplitRules& rules) {
    const double seconds = song.LengthSeconds();
    if (seconds < rules.minSeconds || rules.maxParts < 2) return {};
    // The channels that start notes, as the per-channel stems find them, with their notes.
    const StemPlan plan = PlanStems(song, StemMode::PerChannel);
    struct Channel {
        int channel = 0;
        std::uint64_t notes = 0;
    };
    std::vector<Channel> channels;
    for (const StemPart& stem : plan.stems) channels.push_back({stem.channel, 0});
    for (const PlannedNote& note : plan.notes)
        if (note.stem >= 0 && static_cast<std::size_t>(note.stem) < channels.size())
            ++channels[static_cast<std::size_t>(note.stem)].notes;
    const int parts = std::min({rules.maxParts, static_cast<int>(channels.size()),
                                static_cast<int>(std::lround(seconds / rules.secondsPerPart))});
    if (parts < 2) return {};
    // The busiest channel first, each to the part with the fewest notes so far (the lowest
    // part on a tie): parts of about equal work.
    std::stable_sort(channels.begin(), channels.end(), [](const Channel& a, const Channel& b) { return a.notes > b.notes; });
    std::vector<std::vector<bool>> split(static_cast<std::size_t>(parts), std::vector<bool>(SynthMidiChannels, false));
    std::vector<std::uint64_t> load(static_cast<std::size_t>(parts), 0);
    for (const Channel& c : channels) {
        const auto part = static_cast<std::size_t>(std::min_element(load.begin(), load.end()) - load.begin());
        if (c.channel >= 0 && c.channel < SynthMidiChannels) split[part][static_cast<std::size_t>(c.channel)] = true;
        load[part] += c.notes;
    }
    return split;
}

}  // namespace quavrel
