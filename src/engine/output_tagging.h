// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tags of one conversion: collected from the reader while it is open, completed with
// the run's values, the encoder, the SoundFont and the measured loudness, and written
// into the finished output by the writers' tagging step.
#include <optional>
#include <string>

#include "settings/store/config.h"
#include "writers/output_tags.h"

namespace quavrel {

class TMIDIReader;
struct LoudnessFigures;

// The tag values for the output of `sourcePath`, or nothing when tags are switched off.
std::optional<OutputTags> CollectOutputTags(const TMIDIReader& reader, const TConfig& config,
                                            const std::string& sourcePath);

// Writes `tags` (with ReplayGain when `loudness` was measured) into the finished file
// `outputFile` of the configured format. Returns why it failed, empty on success.
std::string TagFinishedOutput(const std::string& outputFile, const TConfig& config, OutputTags tags,
                              const LoudnessFigures& loudness);

// "Quavrel <version>", the encoder named in every tagged output.
std::string EncoderName();

}  // namespace quavrel
