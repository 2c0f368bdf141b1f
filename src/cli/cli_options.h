#pragma once
// The converter's command line: one table of options, from which both the parser and
// --help are made. Setting options become overrides applied on top of the stored settings.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/shard.h"
#include "settings/store/config.h"

namespace quavrel::cli {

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
    // Changes to the stored settings, in the order given; ApplyOverrides runs them.
    std::vector<std::function<void(TConfig&)>> overrides;
    std::optional<bool> sameFolder;
    std::optional<bool> keepStructure;
    bool outputGiven = false;
    std::string amrBitrate;  // resolved against the final AMR sample rate
};

struct ParsedOptions {
    CliOptions options;
    std::string error;  // empty when the command line is fine
};

ParsedOptions ParseOptions(const std::vector<std::string>& args);

// Applies the overrides to `cfg`; an error text when a value does not fit (an AMR bitrate
// that the chosen AMR sample rate does not offer), empty otherwise.
std::string ApplyOverrides(const CliOptions& options, TConfig& cfg);

std::string HelpText();

// Every long option name the table knows (without "--"), for tests and documentation.
std::vector<std::string> LongOptionNames();

}  // namespace quavrel::cli
