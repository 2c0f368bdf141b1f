// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// index.csv and index.json at a dataset's root: one row per piece, with the split (train,
// validation, test) it belongs to. The split is decided by the source's SHA-256 alone, so a
// piece lands in the same split on every run and machine and in whatever shard it is
// converted. Each shard writes index.shard-K-of-N.{csv,json}; MergeIndex joins them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quavrel {

struct SplitShares {
    int train = 80, validation = 10, test = 10;  // percent, adding up to 100
};
// "80/10/10": three whole percentages that add up to 100.
std::optional<SplitShares> ParseSplit(const std::string& text);
// "train", "validation" or "test" for the source whose SHA-256 is `sha256` (hex): its first
// 64 bits, modulo 10000, against the shares' hundredths.
std::string SplitOf(const std::string& sha256, const SplitShares& shares);

struct IndexRow {
    std::string uuid;
    std::string split;
    double seconds = 0.0;
    std::string midiFile;   // relative to the index's folder
    std::string audioFile;  // the mix, relative to the index's folder
    int stems = 0;
    std::string soundFont;  // its file name
    std::optional<std::uint64_t> seed;  // none: every piece rendered once, with the SoundFont as given
    std::optional<int> variant;         // the timbre variant (1-based); none with the seed
};

// The row of the track whose manifest is `manifest`, its paths relative to `root`; none
// when the manifest cannot be read.
std::optional<IndexRow> IndexRowOf(const std::string& manifest, const std::string& root, const SplitShares& shares);

std::string IndexCsv(std::vector<IndexRow> rows);   // sorted by audio file
std::string IndexJson(std::vector<IndexRow> rows);  // the same rows, as an array of objects
// The rows of an index.csv we wrote; `error` says what is wrong with the text otherwise.
std::vector<IndexRow> ReadIndexCsv(const std::string& text, std::string& error);

// Writes `text` to `path` whole or not at all (a hidden temporary beside it, then its name).
// "" or why not.
std::string WriteWhole(const std::string& path, const std::string& text);

// "index" or "index.shard-K-of-N".
std::string IndexBaseName(int shard, int shards);
// Writes `<root>/<base>.csv` and `.json`, each whole or not at all (hidden temporary, then
// its name). "" or why not.
std::string WriteIndex(const std::string& root, const std::string& base, const std::vector<IndexRow>& rows);
// Adds `rows` to the index `<root>/<base>.csv` an earlier run wrote (a row of the same audio
// file replaced; a row whose audio file is gone dropped), so that a run over part of a
// collection keeps the rest of its index. Writes nothing when there is neither.
std::string UpdateIndex(const std::string& root, const std::string& base, const std::vector<IndexRow>& rows);
// Every index.shard-K-of-N.csv in `root`, sorted; `error` says why the folder cannot be read.
std::vector<std::string> ShardIndexFiles(const std::string& root, std::string& error);
// Joins every index.shard-K-of-N.csv in `root` into index.csv and index.json (a piece in two
// shards' files counts once). "" or why not; `rows` gets the count.
std::string MergeIndex(const std::string& root, std::size_t& rows);

}  // namespace quavrel
