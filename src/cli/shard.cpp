// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/shard.h"

#include <algorithm>
#include <charconv>
#include <numeric>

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
    std::vector<std::size_t> order(keys.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    std::vector<std::size_t> mine;
    for (std::size_t i = 0; i < order.size(); ++i)
        if (static_cast<int>(i % static_cast<std::size_t>(shard.count)) == shard.index - 1) mine.push_back(order[i]);
    std::sort(mine.begin(), mine.end());
    return mine;
}

}  // namespace quavrel::cli
