// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Splitting one collection over several machines: --shard K/N converts only the K-th of N
// shares. The shares depend only on the set of input paths (sorted, then dealt out in turn),
// never on the order the file system lists them, so every machine computes the same split.
#include <optional>
#include <string>
#include <vector>

namespace quavrel::cli {

struct Shard {
    int index = 1;  // K, 1..count
    int count = 1;  // N
};

// "K/N" with 1 <= K <= N; nullopt for anything else.
std::optional<Shard> ParseShard(const std::string& text);

// The positions (ascending) of `keys` that fall into `shard`.
std::vector<std::size_t> ShardPositions(const std::vector<std::string>& keys, const Shard& shard);

}  // namespace quavrel::cli
