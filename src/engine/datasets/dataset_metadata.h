// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// metadata.yaml of a track folder (dataset_layout.h): the fields the common multitrack
// datasets carry, so that their readers read ours. Every path is relative to the track
// folder; every string is quoted.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quavrel {

struct TrackStemMetadata {
    std::string key;          // "S00"
    std::string audioFile;    // "stems/S00.flac"
    std::string midiFile;     // "MIDI/S00.mid"; empty for the effects stem
    std::optional<int> program;  // 0..127 (a drum stem's kit); none for the effects stem
    int bank = 0;
    bool isDrum = false;
    bool isEffects = false;
    std::string title;        // as the stem's file is named, "Melody - Acoustic Grand Piano"
    std::string preset;       // the SoundFont preset its first note played
    std::string soundFont;    // the font that played it when a variant drew it ("": the track's)
    std::optional<int> presetBank, presetNum;  // the drawn preset in that font; none when not drawn
    std::optional<int> presetCandidates;       // the presets it was drawn among (a variant only)
    bool audioRendered = false;  // something above -90 dBFS
    double integratedLufs = 0.0;  // not finite: too quiet to measure
    double balanceGainDb = 0.0;   // the gain an equal balance gave it
    // The note audit's figures (none when it is off) and the causes of its problems.
    std::optional<std::size_t> notesNotSounded, voicesStolen;
    std::vector<std::string> problems;
};

struct TrackMetadata {
    std::string uuid;
    std::string mixFile;      // "mix.flac"
    std::string sourceMidi;   // "all_src.mid"
    std::string sourceName;   // the MIDI file's name (no folder)
    std::string soundFont;    // the SoundFont's file name (no folder)
    bool normalized = false;
    std::optional<int> normalizeLufs;
    std::string stemBalance;  // "mix" or "equal"
    std::optional<int> variant;          // the timbre variant (1-based); none for the piece as it is
    std::optional<std::uint64_t> seed;   // the variant's seed
    double gainDb = 0.0;      // applied to the mix and every stem
    double mixLufs = 0.0;
    int sampleRate = 0;
    double seconds = 0.0;
    std::vector<TrackStemMetadata> stems;
};

// "Piano" ... "Sound Effects" for the 16 families of General MIDI programs (8 each, as the
// multitrack datasets name them: programs 48-55 are "Strings (continued)"), "Drums" for a
// drum stem, "Effects" for the stem of the shared reverb and chorus.
const char* InstrumentClassOf(int program, bool isDrum, bool isEffects = false);
// 32 hexadecimal digits: the first 128 bits of the source's SHA-256 (`sha256` in hex), so
// that a piece keeps its identifier over runs and machines.
std::string TrackUuid(const std::string& sha256);
std::string TrackMetadataYaml(const TrackMetadata& track);

}  // namespace quavrel
