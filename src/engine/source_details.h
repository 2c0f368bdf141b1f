// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a rendering tells the log and the report about its file: its length as rendered,
// the SoundFonts it played with, its loop and the presets the fonts lacked.
#include "engine/render_file.h"

namespace quavrel {

class TMIDIReader;

// Fills `details` from `reader` after its stream was rendered.
void DescribeRendering(const TMIDIReader& reader, FileDetails& details);

}  // namespace quavrel
