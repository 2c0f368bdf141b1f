// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/datasets/dataset_index.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/datasets/dataset_layout.h"
#include "engine/datasets/dataset_metadata.h"
#include "engine/stems/json_text.h"
#include "writers/atomic_output.h"

namespace quavrel {

namespace fs = std::filesystem;

namespace {

const char* const Header = "uuid,split,duration_seconds,midi_file,audio_file,stems,soundfont,seed,variant";
constexpr std::size_t Columns = 9;
constexpr std::size_t ColumnsWithoutVariant = 8;  // as the index was written before variants

std::optional<int> Percent(const std::string& text) {
    int v = -1;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() || v < 0 || v > 100) return std::nullopt;
    return v;
}

// A CSV field, quoted when it holds a separator, a quote or a line break.
std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string out = "\"";
    for (const char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// The records of CSV text: fields split at commas outside quotes, "" inside quotes a quote.
std::vector<std::vector<std::string>> CsvRecords(const std::string& text) {
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    bool quoted = false, any = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') field += text[++i];
            else if (c == '"') quoted = false;
            else field += c;
        } else if (c == '"') {
            quoted = any = true;
        } else if (c == ',') {
            record.push_back(std::move(field));
            field.clear();
            any = true;
        } else if (c == '\n') {
            record.push_back(std::move(field));
            records.push_back(std::move(record));
            record.clear();
            field.clear();
            any = false;
        } else if (c != '\r') {
            field += c;
            any = true;
        }
    }
    if (any) {
        record.push_back(std::move(field));
        records.push_back(std::move(record));
    }
    return records;
}

std::string Relative(const std::string& path, const std::string& root) {
    const fs::path relative = fs::path(path).lexically_relative(fs::path(root).lexically_normal());
    return relative.empty() || *relative.begin() == ".." ? path : relative.generic_string();
}

bool AllDigits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "index.shard-K-of-N.csv"
bool IsShardIndex(const std::string& name) {
    const std::string head = "index.shard-", tail = ".csv";
    if (name.size() <= head.size() + tail.size() || name.rfind(head, 0) != 0 ||
        name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    const std::string middle = name.substr(head.size(), name.size() - head.size() - tail.size());
    const auto of = middle.find("-of-");
    return of != std::string::npos && AllDigits(middle.substr(0, of)) && AllDigits(middle.substr(of + 4));
}

void SortRows(std::vector<IndexRow>& rows) {
    std::sort(rows.begin(), rows.end(), [](const IndexRow& a, const IndexRow& b) { return a.audioFile < b.audioFile; });
}

}  // namespace

std::optional<SplitShares> ParseSplit(const std::string& text) {
    const auto first = text.find('/');
    const auto second = first == std::string::npos ? first : text.find('/', first + 1);
    if (second == std::string::npos || text.find('/', second + 1) != std::string::npos) return std::nullopt;
    const auto train = Percent(text.substr(0, first));
    const auto validation = Percent(text.substr(first + 1, second - first - 1));
    const auto test = Percent(text.substr(second + 1));
    if (!train || !validation || !test || *train + *validation + *test != 100) return std::nullopt;
    return SplitShares{*train, *validation, *test};
}

std::string SplitOf(const std::string& sha256, const SplitShares& shares) {
    std::uint64_t value = 0;
    std::from_chars(sha256.data(), sha256.data() + std::min<std::size_t>(16, sha256.size()), value, 16);
    const std::uint64_t place = value % 10000;  // hundredths of a percent
    if (place < static_cast<std::uint64_t>(shares.train) * 100) return "train";
    if (place < static_cast<std::uint64_t>(shares.train + shares.validation) * 100) return "validation";
    return "test";
}

std::optional<IndexRow> IndexRowOf(const std::string& manifest, const std::string& root, const SplitShares& shares) {
    std::ifstream in(manifest, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string bytes = text.str();
    const QJsonObject doc = QJsonDocument::fromJson(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()))).object();
    if (doc.value("format").toString() != "quavrel-stems") return std::nullopt;
    const std::string sha = doc.value("source").toObject().value("sha256").toString().toStdString();
    const std::string folder = fs::path(manifest).parent_path().string();
    const QJsonArray mixFiles = doc.value("mix").toObject().value("files").toArray();
    IndexRow row;
    row.uuid = TrackUuid(sha);
    row.split = SplitOf(sha, shares);
    row.seconds = doc.value("rendered_length_seconds").toDouble();
    row.midiFile = Relative(folder + "/" + TrackSourceMidi, root);
    row.audioFile = mixFiles.isEmpty() ? std::string() : Relative(folder + "/" + mixFiles.at(0).toString().toStdString(), root);
    row.stems = static_cast<int>(doc.value("stems").toArray().size());
    row.soundFont = fs::path(doc.value("soundfont").toObject().value("path").toString().toStdString()).filename().string();
    if (const QJsonObject variant = doc.value("variant").toObject(); !variant.isEmpty()) {
        row.variant = variant.value("number").toInt();
        row.seed = static_cast<std::uint64_t>(variant.value("seed").toDouble());
    }
    return row;
}

std::string IndexCsv(std::vector<IndexRow> rows) {
    SortRows(rows);
    std::string out = std::string(Header) + "\n";
    for (const IndexRow& r : rows)
        out += CsvField(r.uuid) + "," + r.split + "," + FixedNumber(r.seconds, 6) + "," + CsvField(r.midiFile) + "," +
               CsvField(r.audioFile) + "," + std::to_string(r.stems) + "," + CsvField(r.soundFont) + "," +
               (r.seed ? std::to_string(*r.seed) : std::string()) + "," +
               (r.variant ? std::to_string(*r.variant) : std::string()) + "\n";
    return out;
}

std::string IndexJson(std::vector<IndexRow> rows) {
    SortRows(rows);
    std::string out = "[";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const IndexRow& r = rows[i];
        out += std::string(i ? "," : "") + "\n  {\"uuid\": " + JsonQuoted(r.uuid) + ", \"split\": " + JsonQuoted(r.split) +
               ", \"duration_seconds\": " + FixedNumber(r.seconds, 6) + ", \"midi_file\": " + JsonQuoted(r.midiFile) +
               ", \"audio_file\": " + JsonQuoted(r.audioFile) + ", \"stems\": " + std::to_string(r.stems) +
               ", \"soundfont\": " + JsonQuoted(r.soundFont) +
               ", \"seed\": " + (r.seed ? std::to_string(*r.seed) : std::string("null")) +
               ", \"variant\": " + (r.variant ? std::to_string(*r.variant) : std::string("null")) + "}";
    }
    return out + (rows.empty() ? "]\n" : "\n]\n");
}

std::vector<IndexRow> ReadIndexCsv(const std::string& text, std::string& error) {
    std::vector<IndexRow> rows;
    const auto records = CsvRecords(text);
    const std::size_t columns = records.empty() ? 0 : records.front().size();
    if (records.empty() || (columns != Columns && columns != ColumnsWithoutVariant) || records.front().front() != "uuid") {
        error = "not an index: its first line is not \"" + std::string(Header) + "\"";
        return {};
    }
    for (std::size_t i = 1; i < records.size(); ++i) {
        const auto& f = records[i];
        if (f.size() != columns) {
            error = "line " + std::to_string(i + 1) + " has " + std::to_string(f.size()) + " fields, not " +
                    std::to_string(columns);
            return {};
        }
        IndexRow row{f[0], f[1], 0.0, f[3], f[4], 0, f[6], std::nullopt, std::nullopt};
        if (columns == Columns && !f[8].empty()) row.variant = std::atoi(f[8].c_str());
        row.seconds = std::strtod(f[2].c_str(), nullptr);
        row.stems = std::atoi(f[5].c_str());
        if (!f[7].empty()) row.seed = std::strtoull(f[7].c_str(), nullptr, 10);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string IndexBaseName(int shard, int shards) {
    return shards > 1 ? "index.shard-" + std::to_string(shard) + "-of-" + std::to_string(shards) : std::string("index");
}

std::string WriteWhole(const std::string& path, const std::string& text) {
    try {
        AtomicOutput output(path);
        std::ofstream out(PathToWrite(output.TempPath()), std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        if (!out) return "Cannot write " + path;
        if (std::string why = output.Publish(); !why.empty()) return "Cannot write " + path + ": " + why;
    } catch (const std::exception& e) {
        return "Cannot write " + path + ": " + e.what();
    }
    return {};
}

std::string WriteIndex(const std::string& root, const std::string& base, const std::vector<IndexRow>& rows) {
    if (std::string why = WriteWhole(root + "/" + base + ".csv", IndexCsv(rows)); !why.empty()) return why;
    return WriteWhole(root + "/" + base + ".json", IndexJson(rows));
}

std::string UpdateIndex(const std::string& root, const std::string& base, const std::vector<IndexRow>& rows) {
    std::map<std::string, IndexRow> byAudio;
    std::ifstream in(root + "/" + base + ".csv", std::ios::binary);
    if (in) {
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        std::error_code ec;
        for (IndexRow& row : ReadIndexCsv(text.str(), error))
            if (fs::is_regular_file(root + "/" + row.audioFile, ec)) byAudio[row.audioFile] = std::move(row);
    } else if (rows.empty()) {
        return {};
    }
    for (const IndexRow& row : rows) byAudio[row.audioFile] = row;
    std::vector<IndexRow> all;
    for (auto& [audio, row] : byAudio) all.push_back(std::move(row));
    return WriteIndex(root, base, all);
}

std::vector<std::string> ShardIndexFiles(const std::string& root, std::string& error) {
    std::error_code ec;
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(root, ec))
        if (IsShardIndex(e.path().filename().string())) files.push_back(e.path().string());
    if (ec) {
        error = "Cannot read the folder " + root + ": " + ec.message();
        return {};
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string MergeIndex(const std::string& root, std::size_t& count) {
    std::string why;
    const std::vector<std::string> files = ShardIndexFiles(root, why);
    if (!why.empty()) return why;
    if (files.empty()) return "No index.shard-K-of-N.csv in " + root;
    std::map<std::string, IndexRow> byAudio;  // a piece written by two shards counts once
    for (const std::string& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        std::vector<IndexRow> rows = ReadIndexCsv(text.str(), error);
        if (!error.empty()) return file + ": " + error;
        for (IndexRow& row : rows) byAudio[row.audioFile] = std::move(row);
    }
    std::vector<IndexRow> rows;
    for (auto& [audio, row] : byAudio) rows.push_back(std::move(row));
    count = rows.size();
    return WriteIndex(root, "index", rows);
}

}  // namespace quavrel
