// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/shard.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <set>
#include <utility>

namespace quavrel::cli {

namespace {

bool ParsePositive(const std::string& s, int& value) {
    const char* end = s.data() + s.size();
    const auto [ptr, ec] = std::from_chars(s.data(), end, value);
    return ec == std::errc() && ptr == end && value > 0;
}

}  // namespace

std::optional<Shard> ParseShard(const std::string& text) {
    const auto slash = text.find('/');
    if (slash == std::string::npos) return std::nullopt;
    Shard s;
    if (!ParsePositive(text.substr(0, slash), s.index) || !ParsePositive(text.substr(slash + 1), s.count))
        return std::nullopt;
    if (s.index > s.count) return std::nullopt;
    return s;
}

std::vector<std::size_t> ShardPositions(const std::vector<std::string>& keys, const Shard& shard) {
    return ShardPositions(keys, keys, shard);
}

std::vector<std::size_t> ShardPositions(const std::vector<std::string>& keys, const std::vector<std::string>& groups,
                                        const Shard& shard) {
    // Each group is placed by its smallest key (ties by the group itself, so that the order
    // is total and the same everywhere).
    std::map<std::string, std::string> placeOf;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const auto [it, added] = placeOf.emplace(groups.at(i), keys[i]);
        if (!added && keys[i] < it->second) it->second = keys[i];
    }
    std::vector<std::pair<std::string, std::string>> order;
    for (const auto& [group, place] : placeOf) order.emplace_back(place, group);
    std::sort(order.begin(), order.end());
    std::set<std::string> mineGroups;
    for (std::size_t i = 0; i < order.size(); ++i)
        if (static_cast<int>(i % static_cast<std::size_t>(shard.count)) == shard.index - 1)
            mineGroups.insert(order[i].second);
    std::vector<std::size_t> mine;
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (mineGroups.count(groups[i])) mine.push_back(i);
    return mine;
}

}  // namespace quavrel::cli
