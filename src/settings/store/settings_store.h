// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The persistent settings: QSettings("Tarnwick", "Quavrel"), group "Settings" (on Linux an
// INI file under the XDG config folder). Main thread only.
#include <stdexcept>
#include <string>
#include <vector>

#include "settings/store/config.h"
#include "settings/store/stored_ranges.h"

namespace quavrel {

// A stored value that does not parse as its field's type (`maxtail=1e308`, `samefolder=true`),
// as found, and the default its field keeps instead.
struct UnparsedValue {
    std::string name;    // the key, as stored
    std::string stored;  // the value's text
    std::string used;    // the default, as it would be stored
    enum class Kind { Text, Number, Flag } kind = Kind::Number;  // the field's type
};

// "The stored setting maxtail=1e308 is not a whole number: the default 10 is used"
std::string DescribeUnparsedValue(const UnparsedValue& value);

// A stored value that does not parse as its field's type: "Invalid data type for '%s'"
// names the first; `names` lists every such value in load order, `values` what they held.
class InvalidDataType : public std::runtime_error {
public:
    InvalidDataType(const std::string& message, std::vector<UnparsedValue> values)
        : std::runtime_error(message), values(std::move(values)) {
        for (const UnparsedValue& v : this->values) names.push_back(v.name);
    }
    std::vector<std::string> names;
    std::vector<UnparsedValue> values;
};

// The values a load could not take, and the record as that load left it: a save leaves
// such a value as it is stored unless the user has changed the field since.
struct UnloadedValues {
    TConfig asLoaded;
    std::vector<std::string> names;
};

// Fills `cfg` with the defaults, then with every value present in the store. A value of
// the wrong type keeps its default and the load goes on; at the end InvalidDataType names
// the first such value. A number out of its range takes its default too and is listed in
// `replaced` (filled before any throw): the settings of no format by this floor's ranges,
// the formats' options by `judgeOptions` (their rows; none: they are taken as stored).
void LoadConfig(TConfig& cfg, std::vector<ReplacedValue>* replaced = nullptr,
                StoredOptionJudge judgeOptions = nullptr);
// Writes every value in the fixed order, except the unloaded values that are unchanged.
// A store file that does not parse is first copied to "<file>.bad" (see UnreadableStoreText).
void SaveConfig(const TConfig& cfg, const UnloadedValues& unloaded = {});
// The names of every stored value, in the fixed order.
std::vector<std::string> StoredValueNames();
// What to tell the user when the store file exists but does not parse (the defaults are
// used, and the file is kept as "<file>.bad" when the settings are saved); empty otherwise.
std::string UnreadableStoreText();
// The user's Music folder; empty when there is none.
std::string GetMyMusicFolder();
// The stored `path` value, found whatever the letter case of its key ("Path", "path"...);
// empty when none is stored. The file-manager integration finds the program with it.
std::string StoredProgramPath();
// The file the settings live in (an INI file under the XDG config folder).
std::string StoreFileName();
// The folder of the running program, with a trailing "/".
std::string ProgramFolder();
// "default.sf2" in the program folder when present, else the system's GM SoundFont
// (uncompressed ones first, then the compressed .sf3 ones),
// else the program-folder name (so that a missing font is reported by name).
std::string DefaultSoundFont();

}  // namespace quavrel
