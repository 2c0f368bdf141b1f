// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/datasets/dataset_problems.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/datasets/dataset_index.h"
#include "engine/stems/json_text.h"

namespace quavrel {

namespace fs = std::filesystem;

namespace {

std::optional<std::string> ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

QJsonDocument ParseJson(const std::string& text, QJsonParseError* error = nullptr) {
    return QJsonDocument::fromJson(QByteArray(text.data(), static_cast<qsizetype>(text.size())), error);
}

std::string Text(const QJsonValue& v) { return v.toString().toStdString(); }

// A row of a manifest's or a problems file's list; none when it is not one (no kind).
std::optional<ProblemRow> RowOf(const QJsonValue& value) {
    const QJsonObject o = value.toObject();
    if (!o.value("kind").isString() || o.value("kind").toString().isEmpty()) return std::nullopt;
    ProblemRow row;
    if (o.value("stem").isString()) row.stem = Text(o.value("stem"));
    row.kind = Text(o.value("kind"));
    row.cause = Text(o.value("cause"));
    if (o.value("count").isDouble()) row.count = static_cast<std::int64_t>(o.value("count").toDouble());
    return row;
}

// Whole-piece rows first, then by stem; the order of the list otherwise.
bool StemBefore(const ProblemRow& a, const ProblemRow& b) {
    if (a.stem.has_value() != b.stem.has_value()) return !a.stem.has_value();
    return a.stem && *a.stem != *b.stem ? *a.stem < *b.stem : false;
}

}  // namespace

std::string ProblemsBaseName(int shard, int shards) {
    return shards > 1 ? "problems.shard-" + std::to_string(shard) + "-of-" + std::to_string(shards)
                      : std::string("problems");
}

PieceProblems ProblemsOfPiece(const std::string& root, const std::string& audioFile, const std::string& uuid,
                              const std::string& midiFile) {
    PieceProblems piece;
    piece.audioFile = audioFile;
    // Only a track folder inside the root is read, whatever an edited index says.
    const fs::path relative(audioFile);
    if (relative.empty() || relative.is_absolute() ||
        std::any_of(relative.begin(), relative.end(), [](const fs::path& part) { return part == ".."; }))
        return piece;
    const std::optional<std::string> text = ReadText((fs::path(root) / audioFile).parent_path().string() + "/manifest.json");
    if (!text) return piece;
    const QJsonObject manifest = ParseJson(*text).object();
    if (manifest.value("format").toString() != "quavrel-stems" || !manifest.value("problems").isArray()) return piece;
    piece.checked = true;
    for (const QJsonValue& value : manifest.value("problems").toArray())
        if (std::optional<ProblemRow> row = RowOf(value)) {
            row->uuid = uuid;
            row->audioFile = audioFile;
            row->midiFile = midiFile;
            piece.rows.push_back(std::move(*row));
        }
    return piece;
}

std::string ProblemsJson(const std::vector<PieceProblems>& pieces) {
    std::vector<const PieceProblems*> sorted;
    for (const PieceProblems& p : pieces) sorted.push_back(&p);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const PieceProblems* a, const PieceProblems* b) { return a->audioFile < b->audioFile; });
    std::vector<ProblemRow> rows;
    std::vector<std::string> unchecked;
    std::size_t checked = 0, withProblems = 0;
    for (const PieceProblems* p : sorted) {
        if (!p->checked) {
            unchecked.push_back(p->audioFile);
            continue;
        }
        ++checked;
        if (p->rows.empty()) continue;
        ++withProblems;
        std::vector<ProblemRow> own = p->rows;
        std::stable_sort(own.begin(), own.end(), [](const ProblemRow& a, const ProblemRow& b) {
            if (StemBefore(a, b)) return true;
            if (StemBefore(b, a)) return false;
            return a.kind < b.kind;
        });
        rows.insert(rows.end(), own.begin(), own.end());
    }
    std::string out = "{\"pieces\": " + std::to_string(checked) + ", \"with_problems\": " + std::to_string(withProblems) +
                      ",\n \"problems\": [";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ProblemRow& r = rows[i];
        out += std::string(i ? "," : "") + "\n  {\"uuid\": " + JsonQuoted(r.uuid) + ", \"audio_file\": " + JsonQuoted(r.audioFile) +
               ", \"midi_file\": " + JsonQuoted(r.midiFile) + ", \"stem\": " + (r.stem ? JsonQuoted(*r.stem) : std::string("null")) +
               ", \"kind\": " + JsonQuoted(r.kind) + ", \"cause\": " + JsonQuoted(r.cause) +
               ", \"count\": " + std::to_string(r.count) + "}";
    }
    out += rows.empty() ? "],\n" : "\n ],\n";
    out += " \"unchecked\": [";
    for (std::size_t i = 0; i < unchecked.size(); ++i) out += std::string(i ? ", " : "") + JsonQuoted(unchecked[i]);
    return out + "]}\n";
}

std::vector<PieceProblems> ReadProblemsJson(const std::string& text, const std::vector<std::string>& pieces,
                                            std::string& error) {
    QJsonParseError parse;
    const QJsonDocument doc = ParseJson(text, &parse);
    const QJsonObject o = doc.object();
    if (parse.error != QJsonParseError::NoError || !o.value("pieces").isDouble() || !o.value("problems").isArray() ||
        !o.value("unchecked").isArray()) {
        error = "not a problems file (an object with \"pieces\", \"problems\" and \"unchecked\")";
        return {};
    }
    std::map<std::string, PieceProblems> byAudio;
    for (const std::string& audio : pieces) byAudio[audio] = PieceProblems{audio, true, {}};
    for (const QJsonValue& value : o.value("unchecked").toArray())
        if (auto it = byAudio.find(Text(value)); it != byAudio.end()) it->second.checked = false;
    for (const QJsonValue& value : o.value("problems").toArray()) {
        std::optional<ProblemRow> row = RowOf(value);
        const auto it = byAudio.find(Text(value.toObject().value("audio_file")));
        if (!row || it == byAudio.end()) continue;  // a row of a piece its index does not hold
        row->uuid = Text(value.toObject().value("uuid"));
        row->audioFile = it->first;
        row->midiFile = Text(value.toObject().value("midi_file"));
        it->second.rows.push_back(std::move(*row));
    }
    std::vector<PieceProblems> out;
    for (auto& [audio, piece] : byAudio) out.push_back(std::move(piece));
    return out;
}

namespace {

ProblemsSummary SummaryOf(const std::vector<PieceProblems>& pieces) {
    ProblemsSummary s;
    for (const PieceProblems& p : pieces) {
        if (!p.checked) ++s.unchecked;
        else if (++s.pieces; !p.rows.empty()) ++s.withProblems;
    }
    return s;
}

// The rows of the index `path`; `error` when it cannot be read or is no index.
std::vector<IndexRow> ReadIndexFile(const std::string& path, std::string& error) {
    const std::optional<std::string> text = ReadText(path);
    if (!text) {
        error = "cannot read " + path;
        return {};
    }
    std::vector<IndexRow> rows = ReadIndexCsv(*text, error);
    if (!error.empty()) error = path + ": " + error;
    return rows;
}

}  // namespace

std::string WriteRunProblems(const std::string& root, const std::string& indexBase, const std::string& problemsBase,
                             ProblemsSummary& summary) {
    std::error_code ec;
    if (!fs::exists(root + "/" + indexBase + ".csv", ec)) return {};  // no index: no pieces to speak of
    std::string error;
    const std::vector<IndexRow> index = ReadIndexFile(root + "/" + indexBase + ".csv", error);
    if (!error.empty()) return error;
    std::vector<PieceProblems> pieces;
    for (const IndexRow& row : index) pieces.push_back(ProblemsOfPiece(root, row.audioFile, row.uuid, row.midiFile));
    summary = SummaryOf(pieces);
    return WriteWhole(root + "/" + problemsBase + ".json", ProblemsJson(pieces));
}

std::string MergeProblems(const std::string& root, ProblemsSummary& summary) {
    std::string error;
    const std::vector<std::string> indexes = ShardIndexFiles(root, error);
    if (!error.empty()) return error;
    if (indexes.empty()) return "No index.shard-K-of-N.csv in " + root;
    std::map<std::string, PieceProblems> byAudio;  // a piece in two shards: the later shard's
    for (const std::string& indexFile : indexes) {
        const std::vector<IndexRow> index = ReadIndexFile(indexFile, error);
        if (!error.empty()) return error;
        std::vector<std::string> audio;
        for (const IndexRow& row : index) audio.push_back(row.audioFile);
        // index.shard-K-of-N.csv -> problems.shard-K-of-N.json
        const std::string name = fs::path(indexFile).filename().string();
        const std::string problemsFile =
            (fs::path(indexFile).parent_path() / ("problems" + name.substr(5, name.size() - 5 - 4) + ".json")).string();
        std::vector<PieceProblems> pieces;
        if (const std::optional<std::string> text = ReadText(problemsFile)) {
            pieces = ReadProblemsJson(*text, audio, error);
            if (!error.empty()) return problemsFile + ": " + error;
        } else {
            for (const std::string& a : audio) pieces.push_back(PieceProblems{a, false, {}});
        }
        for (PieceProblems& p : pieces) byAudio[p.audioFile] = std::move(p);
    }
    std::vector<PieceProblems> pieces;
    for (auto& [audio, piece] : byAudio) pieces.push_back(std::move(piece));
    summary = SummaryOf(pieces);
    return WriteWhole(root + "/problems.json", ProblemsJson(pieces));
}

}  // namespace quavrel
