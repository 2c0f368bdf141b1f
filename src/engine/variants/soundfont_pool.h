// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The SoundFonts the timbre variants draw presets from: the main font (always, first), the
// further fonts of the run (`poolfonts`, in the order given), then every .sf2 and .sf3 file of
// the pool folder (`soundfontpool`) in natural order of their names; each file once. Their
// preset tables are read once (sf2_presets.h) and their samples loaded once per process
// (LoadedSoundFont): every render of every worker shares them.
#include <memory>
#include <string>
#include <vector>

#include "platform/synth/sf2_presets.h"
#include "settings/store/config.h"

namespace quavrel {

class LoadedSoundFont;

// Variants are rendered when more than one is asked for or a pool folder is given (the
// further fonts of a run join the pool only then).
inline bool VariantsWanted(const TConfig& config) { return config.variants > 1 || !config.soundfontpool.empty(); }
// The number of renders of each piece: `variants` when VariantsWanted, else 1.
inline int VariantCount(const TConfig& config) { return VariantsWanted(config) ? std::max(1, config.variants) : 1; }

struct PoolFont {
    std::string path;      // absolute
    std::string fileName;  // as metadata names it (no folder)
    std::vector<SoundFontPreset> presets;
    bool main = false;     // the synthesiser's own font: played without stacking
    std::shared_ptr<LoadedSoundFont> loaded;  // holds the samples of the others in memory
};

class SoundFontPool {
public:
    // The pool's files, main font first; empty with `error` when the folder is missing,
    // unreadable or holds no SoundFont.
    static std::vector<std::string> FontPaths(const TConfig& config, std::string& error);
    // Why the pool `config` names cannot be used ("" when it can): a missing or empty
    // folder, a font whose preset tables cannot be read (named). Reads the tables only.
    static std::string Check(const TConfig& config);
    // Reads and loads every font; null with `error` naming the font that cannot be used.
    static std::shared_ptr<const SoundFontPool> Load(const TConfig& config, std::string& error);

    const std::vector<PoolFont>& fonts() const { return fonts_; }

private:
    std::vector<PoolFont> fonts_;
};

// The pool of this process's batches (the front end loads it before converting with
// variants); null when none is loaded.
void SetCurrentSoundFontPool(std::shared_ptr<const SoundFontPool> pool);
std::shared_ptr<const SoundFontPool> CurrentSoundFontPool();

}  // namespace quavrel
