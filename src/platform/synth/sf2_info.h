#pragma once
// Reads what the settings dialog shows of a SoundFont straight from its RIFF structure:
// the name (INFO/INAM) and the number of presets (pdta/phdr records less the terminal
// one). Seeks over the sample data, so a 150 MB font costs a few small reads. Also the
// check that a file is a SoundFont 2 file at all, made before the synthesiser sees it.
#include <string>

#include "platform/synth/audio_error.h"

namespace quavrel {

struct SoundFontInfo {
    bool ok = false;
    std::string name;       // UTF-8 (Latin-1 names are converted)
    int presetCount = 0;
    std::string error;      // why the file is not a usable SoundFont
    AudioError code = AudioError::Ok;
};

SoundFontInfo ReadSoundFontInfo(const std::string& path);

}  // namespace quavrel
