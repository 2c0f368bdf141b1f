#pragma once
// The persistent settings: QSettings("Tarnwick", "Quavrel"), group "Settings" (on Linux an
// INI file under the XDG config folder). Main thread only.
#include <stdexcept>
#include <string>

#include "settings/store/config.h"

namespace quavrel {

// A stored value that does not parse as its field's type: "Invalid data type for '%s'".
class InvalidDataType : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Fills `cfg` with the defaults, then with every value present in the store.
// Throws InvalidDataType at the first value of the wrong type.
void LoadConfig(TConfig& cfg);
// Writes every value in the fixed order.
void SaveConfig(const TConfig& cfg);
// The user's Music folder; empty when there is none.
std::string GetMyMusicFolder();
// The stored `path` value, found whatever the letter case of its key ("Path", "path"...);
// empty when none is stored. The file-manager integration finds the program with it.
std::string StoredProgramPath();
// The folder of the running program, with a trailing "/".
std::string ProgramFolder();
// "default.sf2" in the program folder when present, else the system's GM SoundFont
// (uncompressed ones first, then the compressed .sf3 ones),
// else the program-folder name (so that a missing font is reported by name).
std::string DefaultSoundFont();

}  // namespace quavrel
