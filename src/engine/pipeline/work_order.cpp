// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/pipeline/work_order.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <thread>

#include "platform/synth/smf_parser.h"

namespace quavrel {

namespace {

// Seconds of rendering one note adds beside a second of music: a note keeps one or two
// voices busy for about its length and release, and a dense piece holds a few dozen
// voices, which together cost about what the rest of a second does (effects, encoder).
constexpr double SecondsPerNote = 0.03;

}  // namespace

double ExpectedRenderCost(double lengthSeconds, std::size_t notes) {
    return std::max(0.0, lengthSeconds) + SecondsPerNote * static_cast<double>(notes);
}

double ExpectedRenderCostOf(const std::string& path, const std::atomic<bool>* cancel) {
    const MidiParseResult parsed = ReadMidiFile(path, 0, cancel);
    if (!parsed.song) return 0.0;
    const auto& events = parsed.song->events;
    const auto notes = static_cast<std::size_t>(std::count_if(events.begin(), events.end(), [](const MidiEvent& e) {
        return (e.status & 0xF0) == 0x90 && e.data2 != 0;
    }));
    return ExpectedRenderCost(parsed.song->LengthSeconds(), notes);
}

std::vector<double> ExpectedRenderCosts(const std::vector<std::string>& paths, int threads,
                                        const std::atomic<bool>& cancel) {
    std::vector<double> costs(paths.size(), 0.0);
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < paths.size() && !cancel.load(); i = next++)
            costs[i] = ExpectedRenderCostOf(paths[i], &cancel);
    };
    const int extra = std::clamp(threads, 1, static_cast<int>(std::max<std::size_t>(1, paths.size()))) - 1;
    {
        std::vector<std::jthread> helpers;
        for (int t = 0; t < extra; ++t) helpers.emplace_back(work);
        work();
    }
    return costs;
}

std::vector<std::size_t> CostliestFirst(const std::vector<double>& costs, const std::vector<std::string>& keys) {
    std::vector<std::size_t> order(costs.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return costs[a] > costs[b]; });
    // Each key's items in list order, handed out to the places its items took.
    std::map<std::string, std::vector<std::size_t>> byKey;
    for (std::size_t i = 0; i < costs.size(); ++i) byKey[keys.at(i)].push_back(i);
    std::map<std::string, std::size_t> taken;
    for (std::size_t& slot : order) {
        const std::string& key = keys[slot];
        slot = byKey[key][taken[key]++];
    }
    return order;
}

}  // namespace quavrel
