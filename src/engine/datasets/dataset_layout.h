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

// "S00" for the first stem, "S01"... ("S100" past 99).
std::string TrackStemName(std::size_t index);

}  // namespace quavrel
