#pragma once
// Where each output file of a batch goes. Three rules, chosen by `samefolder` and
// `keepfolder`: beside the source; below `output`, recreating the source folders under
// their common base (`KeepFolderBase`); or directly in `output`. Paths use "/".
#include <array>
#include <string>
#include <vector>

#include "settings/store/config.h"

namespace quavrel {

// Indexed by `codec`; the same order as WriterClasses.
inline const std::array<std::string, fmtCount> OutputExtensions = {"mp3", "wma", "ogg", "wav", "amr", "flac", "ape", "opus", "m4a"};
// File-dialog filters ("description|pattern"), indexed by `codec`.
inline const std::array<std::string, fmtCount> OutputFilters = {
    "MP3 files (*.mp3)|*.mp3",
    "Windows Media Audio files (*.wma)|*.wma",
    "Ogg Vorbis files (*.ogg)|*.ogg",
    "WAV files (*.wav)|*.wav",
    "AMR files (*.amr)|*.amr",
    "FLAC files (*.flac)|*.flac",
    "Monkey Audio files (*.ape)|*.ape",
    "Opus files (*.opus)|*.opus",
    "MPEG-4 audio files (*.m4a)|*.m4a",
};

// The extension and filter of a format index, clamped so a hand-edited index never reads
// past the tables.
const std::string& OutputExtensionOf(int codec);
const std::string& OutputFilterOf(int codec);

// The characters of `path` (its last one excluded) up to and including the n-th "/";
// with fewer than n separators, the path without its last character.
std::string PathPrefix(const std::string& path, int n);

// The longest leading folder, ending in "/", shared by all `paths` (compared case-
// sensitively); empty when there is none or the list is empty.
std::string getbasepath(const std::vector<std::string>& paths);

struct OutputTarget {
    std::string path;    // the proposed output file, extension already replaced
    std::string folder;  // its folder: the save dialog's initial folder
};

// The output path rule for one source. Pure: reads `cfg`, creates nothing. The
// keep-structure rule treats `output` as if it ended in "/" (the batch appends it to the
// setting itself, once per batch).
OutputTarget OutputPathFor(const TConfig& cfg, const std::string& keepFolderBase, const std::string& source);

// Creates `folder` and its missing parents. A folder that cannot be made is not reported
// here: creating the output file in it fails afterwards, for that one file.
void CreateOutputFolder(const std::string& folder);

}  // namespace quavrel
