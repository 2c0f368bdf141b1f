// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/source_details.h"

#include "engine/midi_reader.h"

namespace quavrel {

void DescribeRendering(const TMIDIReader& reader, FileDetails& details) {
    const int rate = reader.GetSampleRate();
    if (rate > 0) details.lengthSeconds = static_cast<double>(reader.GetFramesRead()) / rate;
    details.soundFonts = reader.SoundFontsUsed();
    details.notes.clear();
    if (const std::string loop = reader.LoopText(); !loop.empty()) details.notes.push_back(loop);
    for (const std::string& note : reader.Loop().notes) details.notes.push_back(note);
    for (const std::string& note : reader.SourceNotes()) details.notes.push_back(note);
    for (const std::string& note : reader.SoundFontNotes()) details.notes.push_back(note);
}

}  // namespace quavrel
