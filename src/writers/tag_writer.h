// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tagging step: after a writer has finished its file (and before the file gets its
// final name), the tags go into the container of its format through TagLib: ID3v2.4 for
// MP3, Vorbis comments for Ogg and FLAC, Vorbis comments with R128_TRACK_GAIN for Opus, MP4
// items with iTunes freeform ReplayGain atoms for M4A, APEv2 for APE, ASF attributes for
// WMA, RIFF INFO plus an ID3 chunk for WAV. A format without a tag container (AMR) is left
// as it is.
#include <string>

#include "writers/output_tags.h"

namespace quavrel {

// Writes `tags` into `path`, a finished file of the format whose extension is `extension`
// (the writer's, without the dot: the file itself may still carry a temporary name).
// Returns why it failed, empty on success.
std::string WriteTags(const std::string& path, const std::string& extension, const OutputTags& tags);

// True when the format of `extension` has a place for tags.
bool HasTagContainer(const std::string& extension);

}  // namespace quavrel
