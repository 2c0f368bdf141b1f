// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The dataset layout (setting `layout` 1): one folder per piece, as training code for
// source separation and transcription reads it.
//
//   <name>/mix.<ext>          the mix
//   <name>/stems/S00.<ext>    one stem per part, numbered from 0
//   <name>/MIDI/S00.mid       the MIDI events that play that stem alone
//   <name>/all_src.mid        the piece as it was rendered (its loop written out)
//   <name>/metadata.yaml      the track and its stems (dataset_metadata.h)
//   <name>/manifest.json      as beside any stem set
//   <name>/notes.csv          with labels
//
// It needs stems: without them a piece is written as ever.
#include <cstddef>
#include <string>

#include "settings/store/config.h"

namespace quavrel {

inline bool TrackFolderLayout(const TConfig& config) { return config.layout == 1 && config.stems != 0; }

inline constexpr const char* TrackMixName = "mix";
inline constexpr const char* TrackStemsFolder = "stems";
inline constexpr const char* TrackMidiFolder = "MIDI";
inline constexpr const char* TrackSourceMidi = "all_src.mid";
inline constexpr const char* TrackMetadataName = "metadata.yaml";

// The n-th numbered name for an output whose name, `natural` (extension `ext`), another row
// of the batch has: `<name> (n).<ext>`; in a track folder the folder is numbered,
// `<name> (n)/mix.<ext>`, so that two pieces never share one folder.
inline std::string NumberedOutputName(const std::string& natural, const std::string& ext, int n, bool trackFolder) {
    const std::string mix = std::string("/") + TrackMixName + "." + ext;
    const bool inFolder = trackFolder && natural.size() > mix.size() &&
                          natural.compare(natural.size() - mix.size(), mix.size(), mix) == 0;
    const std::string stem = natural.substr(0, natural.size() - (inFolder ? mix.size() : ext.size() + 1));
    return stem + " (" + std::to_string(n) + ")" + (inFolder ? mix : "." + ext);
}

// "S00" for the first stem, "S01"... ("S100" past 99).
std::string TrackStemName(std::size_t index);

}  // namespace quavrel
