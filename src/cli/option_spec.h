// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The converter's option table as its parts share it: what one option is (OptionSpec), the
// appliers that turn a value into a change of a setting, and the table itself. Only the
// command line's own files include this; the rest of the program uses cli_options.h.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_options.h"

namespace quavrel::cli::detail {

using Names = std::vector<std::string>;

// What an option does with its value (or with nothing, for a flag). Returns an error text.
using Apply = std::function<std::string(CliOptions&, const std::string&)>;

struct OptionSpec {
    std::string section;
    std::string longName;
    char shortName;          // 0: none
    const char* valueName;   // nullptr: a flag without a value
    std::string help;
    Apply apply;
};

// The format names --format takes: the extensions, in format order.
const Names& Formats();

std::string Lower(std::string s);
std::string Join(const Names& names, const char* sep = "|");
std::optional<int> IndexIn(const Names& names, const std::string& value);
std::optional<int> IntegerIn(const std::string& value, int low, int high);
// Paths are stored absolute: the settings are shared with the desktop program, which has
// no idea of this run's working folder.
std::string AbsolutePath(const std::string& path);

// A setting chosen from a list of names; the index is stored.
Apply ListSetting(Names names, int TConfig::*field);
// A format's choice: the entry named (as the command line names it); its position is stored.
Apply ChoiceSetting(Choices (*entries)(const TConfig&), int TConfig::*field);
Apply RangeSetting(int low, int high, int TConfig::*field);
// A place in each piece (bar:N or seconds), kept as written.
Apply PositionSetting(std::string TConfig::*field, const char* example);
// "0.8", "1", "1.25": a factor with at most two decimals, as whole percent.
std::optional<int> PercentOfFactor(const std::string& value);
Apply ValueSetting(int TConfig::*field, int value);
Apply FlagSetting(bool TConfig::*field, bool value);
// `--format flac,mp3,opus`: the first is the main format, the others are written from
// the same rendering.
Apply FormatList();
// Every format's options, in format order, each format under its own section.
void AddFormatOptions(std::vector<OptionSpec>& table);

// Every option, in the order --help lists them.
const std::vector<OptionSpec>& Table();
const OptionSpec* FindLong(const std::string& name);
const OptionSpec* FindShort(char c);

}  // namespace quavrel::cli::detail
