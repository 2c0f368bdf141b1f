// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The SoundFonts a MIDI file brings along, stacked over the chosen one for that file only:
//  - one embedded in an RMID file (its banks moved up by the file's bank offset);
//  - one named after the file beside it (song.sf2, song.sf3 or song.dls beside song.mid),
//    or failing that one named after its folder (Album/Album.sf2).
// An embedded font is loaded from memory, never written to a file; a DLS collection
// (which fluidsynth reads through libinstpatch, from a path only) goes through an
// anonymous in-memory file that has no name on any disk.
#include <memory>
#include <optional>
#include <string>

namespace quavrel {

class MidiRenderer;
struct MidiSong;

struct OwnSoundFont {
    std::string label;                           // for the log: a file name
    std::string path;                            // a font on disk; empty for an embedded one
    std::shared_ptr<const std::string> bytes;    // an embedded one
    bool dls = false;
    int bankOffset = 0;
};

// The font named after `midiPath` or its folder, if there is one.
std::optional<OwnSoundFont> LocalSoundFontFor(const std::string& midiPath);
// The font embedded in the RMID file `midiPath` (parsed as `song`), if it has one.
std::optional<OwnSoundFont> EmbeddedSoundFontOf(const MidiSong& song, const std::string& midiPath);
// Loads `font` on top of the renderer's fonts. False with `error` when it did not load.
bool StackOwnFont(MidiRenderer& renderer, const OwnSoundFont& font, std::string& error);

}  // namespace quavrel
