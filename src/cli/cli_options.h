// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The converter's command line: one table of options, from which both the parser and
// --help are made. Setting options become overrides applied on top of the stored settings.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/exit_codes.h"
#include "cli/shard.h"
#include "engine/datasets/dataset_index.h"
#include "settings/store/config.h"
#include "writers/format_options.h"

namespace quavrel::cli {

struct DeferredChoice {
    std::string name;  // the option, without "--"
    int TConfig::*field = nullptr;
    Choices (*entries)(const TConfig&) = nullptr;
    std::string value;  // as given
};

struct CliOptions {
    std::vector<std::string> inputs;  // files and folders, in order
    int jobs = 0;                     // 0: one per available core
    std::optional<Shard> shard;
    bool quiet = false;
    bool strict = false;              // damaged MIDI files fail instead of converting with a warning
    std::string reportPath;
    bool save = false;
    bool help = false;
    bool version = false;
    bool listWmaFormats = false;
    bool update = false;              // --update: convert only what is missing or outdated
    SplitShares split;                // --split: the dataset index's train/validation/test shares
    std::string mergeIndex;           // --merge-index DIR: join the shards' index files and stop
    // Changes to the stored settings, in the order given; ApplyOverrides runs them.
    std::vector<std::function<void(TConfig&)>> overrides;
    std::optional<bool> sameFolder;
    std::optional<bool> keepStructure;
    bool outputGiven = false;
    int rehearsalParts = 0;           // --part options given: the first replaces the stored parts
    // The --soundfont files given, in order: with timbre variants the first is the main font
    // and the others join the pool; otherwise the last counts, as for any option given twice.
    std::vector<std::string> soundFonts;
    // Choices resolved once the other settings are applied (--amr-bitrate against the
    // final AMR sample rate), in the order given.
    std::vector<DeferredChoice> deferred;
    // The keys of the options given that index a list found at run time (wmacodec,
    // wmaformat): each is refused when that list has no such entry.
    std::vector<std::string> catalogued;
};

struct ParsedOptions {
    CliOptions options;
    std::string error;  // empty when the command line is fine
    // What the run should be told about the command line (options that contradict each
    // other, and which of them counts), one line each.
    std::vector<std::string> notes;
};

ParsedOptions ParseOptions(const std::vector<std::string>& args);

// Applies the overrides to `cfg`, then the deferred choices; an error text when a value does
// not fit (an AMR bitrate that the chosen AMR sample rate does not offer), empty otherwise.
std::string ApplyOverrides(const CliOptions& options, TConfig& cfg);

// The whole --help text: usage, description, the option table by section, the exit codes.
std::string HelpText();

// One option as --help and the manual page show it, in table order.
struct OptionHelp {
    std::string section;
    std::string longName;   // without "--"
    char shortName = 0;     // 0: none
    std::string valueName;  // empty: a flag
    std::string help;
};
std::vector<OptionHelp> OptionHelpTable();

// The parts of --help around the table, shared with the manual page.
inline constexpr const char* UsageArguments = "[OPTION]... FILE|FOLDER...";
inline constexpr const char* ProgramDescription =
    "Renders MIDI files (.mid .midi .kar .rmi .rmid) through a SoundFont and encodes them; folders are "
    "scanned for MIDI files. Every setting defaults to the stored one (the desktop program's settings); "
    "options change it for this run only, unless --save.";
// What a run uses where neither an option nor a stored setting says otherwise.
struct DefaultHelp {
    const char* what;
    const char* value;
};
inline constexpr DefaultHelp Defaults[] = {
    {"format", "MP3, 128 kbit/s constant bitrate, the piece's channels and rate"},
    {"output folder", "the Music folder (XDG_MUSIC_DIR in ~/.config/user-dirs.dirs, else ~/Music), made on the "
                      "first run when missing"},
    {"SoundFont", "default.sf2 beside the program, else the system's General MIDI SoundFont "
                  "(/usr/share/sounds/sf2/default-GM.sf2 from fluid-soundfont-gm, or the other usual places)"},
    {"existing outputs", "kept, and their sources reported \"Canceled\" (--overwrite replaces them)"},
};
// A few whole command lines, each with what it does.
struct ExampleHelp {
    const char* command;
    const char* meaning;
};
inline constexpr ExampleHelp Examples[] = {
    {"quavrel-convert song.mid", "converts song.mid with the defaults above"},
    {"quavrel-convert -f flac,mp3 -o ~/Converted -r ~/MIDI",
     "converts every MIDI file in ~/MIDI and its subfolders to FLAC and MP3 (one rendering each) into ~/Converted"},
    {"quavrel-convert --soundfont ~/fonts/piano.sf2 --same-folder --overwrite *.mid",
     "renders with another SoundFont and writes each output beside its source, replacing earlier outputs"},
};

// The exit codes (ExitCodes) are listed in cli/exit_codes.h, beside their values.
// What every stopping signal does, after the table of their codes (128 + the signal's number).
inline constexpr const char* SignalHelp =
    "On a signal the files in progress and those never started are reported \"Canceled\", their partial "
    "outputs and temporaries are removed, earlier outputs stay as they were, and the summary is written where it "
    "still can be (stderr when stdout is gone). A hang-up or SIGPIPE that is ignored when the converter starts "
    "(nohup) stays ignored.";

// Every long option name the table knows (without "--"), for tests and documentation.
std::vector<std::string> LongOptionNames();

}  // namespace quavrel::cli
