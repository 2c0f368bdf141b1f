// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads what the settings dialog shows of a SoundFont straight from its RIFF structure:
// the name (INFO/INAM) and the number of presets (pdta/phdr records less the terminal
// one). Seeks over the sample data, so a 150 MB font costs a few small reads. Also the
// check that a file is a SoundFont at all (or a DLS collection, which fluidsynth reads through
// libinstpatch: its name and instrument count only), made before the synthesiser sees it: version 2
// fonts with 16-bit samples, and version 3 fonts whose samples may be Ogg Vorbis streams
// (whatever the file's extension), whose sample headers are checked against the data.
#include <string>

#include "platform/synth/audio_error.h"

namespace quavrel {

struct SoundFontInfo {
    bool ok = false;
    std::string name;       // UTF-8 (Latin-1 names are converted)
    int presetCount = 0;
    int version = 0;        // major version (INFO/ifil): 3 for fonts with compressed samples
    std::string error;      // why the file is not a usable SoundFont
    std::string warning;    // what of a usable one will not sound (samples outside the data)
    AudioError code = AudioError::Ok;
};

SoundFontInfo ReadSoundFontInfo(const std::string& path);

// A SoundFont's 8-bit name as UTF-8: kept when it is valid UTF-8 already, else read as Latin-1.
std::string SoundFontTextToUtf8(const std::string& text);

}  // namespace quavrel
