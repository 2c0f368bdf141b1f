// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Splitting one collection over several machines: --shard K/N converts only the K-th of N
// shares. The shares depend only on the set of input paths (sorted, then dealt out in turn),
// never on the order the file system lists them, so every machine computes the same split.
// Inputs that would write one output file go into one share, which numbers them as a run
// over the whole collection does.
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

// The same, with the positions that share a `groups` entry (inputs that would write one
// output file) dealt together: a group takes the place of its smallest key, so inputs
// without a partner fall where they would without groups.
std::vector<std::size_t> ShardPositions(const std::vector<std::string>& keys, const std::vector<std::string>& groups,
                                        const Shard& shard);

}  // namespace quavrel::cli
