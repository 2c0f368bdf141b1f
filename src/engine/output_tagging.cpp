// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/output_tagging.h"

#include <algorithm>
#include <filesystem>

#include "engine/audio_engine.h"
#include "engine/midi_reader.h"
#include "engine/render_file.h"
#include "platform/synth/loaded_soundfont.h"
#include "writers/tag_writer.h"
#include "writers/writer.h"

namespace quavrel {

namespace {

// ReplayGain 2.0 reference loudness.
constexpr double ReferenceLufs = -18.0;

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// "Rendered with <font name> (<font file>)" for the SoundFont the batch renders with.
std::string SoundFontNote() {
    const auto font = CurrentSoundFont();
    if (!font) return {};
    const std::string file = std::filesystem::path(font->path()).filename().string();
    const std::string& name = font->info().name;
    return "Rendered with " + (name.empty() ? file : name + " (" + file + ")");
}

// Applies one run value ("title", "artist", ...) to `tags`; unknown keys were refused by
// the command line already and are ignored here.
void ApplyRunValue(OutputTags& tags, const std::string& key, const std::string& value) {
    std::string* field = key == "title"   ? &tags.title
                       : key == "artist"  ? &tags.artist
                       : key == "album"   ? &tags.album
                       : key == "date"    ? &tags.date
                       : key == "genre"   ? &tags.genre
                       : key == "comment" ? &tags.comment
                       : key == "track"   ? &tags.track
                                          : nullptr;
    if (field) *field = value;
}

}  // namespace

std::string EncoderName() { return std::string("Quavrel ") + QUAVREL_VERSION; }

std::optional<OutputTags> CollectOutputTags(const TMIDIReader& reader, const TConfig& config,
                                            const std::string& sourcePath) {
    if (!config.tags) return std::nullopt;
    SongTags song = reader.GetTags(TextEncodingOf(config.textencoding));
    OutputTags tags;
    tags.title = std::move(song.title);
    tags.artist = std::move(song.artist);
    tags.copyright = std::move(song.copyright);
    tags.date = std::move(song.date);
    tags.genre = std::move(song.genre);
    tags.album = std::move(song.album);
    tags.language = std::move(song.language);
    tags.cover = std::move(song.picture);
    tags.comment = song.comment.empty() ? SoundFontNote() : std::move(song.comment);
    tags.lyrics = std::move(song.lyrics);
    tags.timedLyrics = std::move(song.timedLyrics);
    tags.encoder = EncoderName();
    // A file written as one pass keeps its loop in the tags, for players and game engines.
    if (const SongLoop& loop = reader.Loop(); loop.found && config.loops <= 1)
        tags.loopTimes = LoopTimes{loop.start, loop.end, reader.TimeUnitsPerSecond()};
    const std::string stem = std::filesystem::path(sourcePath).stem().string();
    for (const auto& [key, value] : config.tagvalues) ApplyRunValue(tags, key, ReplaceAll(value, "%n", stem));
    return tags;
}

std::string TagFinishedOutput(const std::string& outputFile, const TConfig& config, OutputTags tags,
                              const LoudnessFigures& loudness) {
    if (loudness.measured) {
        const double peak = loudness.truePeak > 0.0 ? loudness.truePeak : loudness.samplePeak;
        tags.replayGain = ReplayGainValues{ReferenceLufs - loudness.integratedLufs, peak};
    }
    return WriteTags(outputFile, WriterClassOf(config.codec).extension, tags);
}

}  // namespace quavrel
