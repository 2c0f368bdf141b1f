// SPDX-License-Identifier: GPL-3.0-or-later
// The generic setting appliers of the option table, and the format options made from the
// writers' own option lists.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <limits>

#include "cli/option_spec.h"
#include "engine/formats_written.h"
#include "engine/rehearsal/song_position.h"
#include "writers/wma_writer.h"
#include "writers/writer.h"

namespace quavrel::cli::detail {

// The format names --format takes: the extensions, in format order.
const Names& Formats() {
    static const Names names = [] {
        Names list;
        for (const WriterClass* format : WriterClasses) list.push_back(format->extension);
        return list;
    }();
    return names;
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string Join(const Names& names, const char* sep) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : sep) + n;
    return out;
}

std::optional<int> IndexIn(const Names& names, const std::string& value) {
    const auto it = std::find(names.begin(), names.end(), Lower(value));
    if (it == names.end()) return std::nullopt;
    return static_cast<int>(it - names.begin());
}

std::optional<int> IntegerIn(const std::string& value, int low, int high) {
    int v = 0;
    const char* end = value.data() + value.size();
    const auto [ptr, ec] = std::from_chars(value.data(), end, v);
    if (value.empty() || ec != std::errc() || ptr != end || v < low || v > high) return std::nullopt;
    return v;
}

// Paths are stored absolute: the settings are shared with the desktop program, which has
// no idea of this run's working folder.
std::string AbsolutePath(const std::string& path) {
    std::error_code ec;
    const auto abs = std::filesystem::absolute(path, ec);
    return ec || path.empty() ? path : abs.lexically_normal().string();
}

// A setting chosen from a list of names; the index is stored.
Apply ListSetting(Names names, int TConfig::*field) {
    return [names = std::move(names), field](CliOptions& o, const std::string& v) -> std::string {
        const auto index = IndexIn(names, v);
        if (!index) return "expected one of " + Join(names);
        o.overrides.push_back([field, i = *index](TConfig& c) { c.*field = i; });
        return {};
    };
}

// A format's choice: the entry named (as the command line names it); its position is stored.
Apply ChoiceSetting(Choices (*entries)(const TConfig&), int TConfig::*field) {
    Names names;
    for (const ChoiceEntry& e : entries(TConfig{})) names.push_back(e.name);
    return ListSetting(std::move(names), field);
}

Apply RangeSetting(int low, int high, int TConfig::*field) {
    return [low, high, field](CliOptions& o, const std::string& v) -> std::string {
        const auto n = IntegerIn(v, low, high);
        if (!n) return "expected a whole number from " + std::to_string(low) + " to " + std::to_string(high);
        o.overrides.push_back([field, n = *n](TConfig& c) { c.*field = n; });
        return {};
    };
}

// A place in each piece (bar:N or seconds), kept as written.
Apply PositionSetting(std::string TConfig::*field, const char* example) {
    return [field, example](CliOptions& o, const std::string& v) -> std::string {
        if (v.empty() || !ParseSongPosition(v))
            return std::string("expected bar:N (N from 1) or seconds, such as ") + example;
        o.overrides.push_back([field, v](TConfig& c) { c.*field = v; });
        return {};
    };
}

// "0.8", "1", "1.25": a factor with at most two decimals, as whole percent.
std::optional<int> PercentOfFactor(const std::string& value) {
    const auto dot = value.find('.');
    const std::string whole = value.substr(0, dot);
    std::string decimals = dot == std::string::npos ? std::string() : value.substr(dot + 1);
    if (whole.empty() || whole.size() > 1 || decimals.size() > 2) return std::nullopt;
    if (dot != std::string::npos && decimals.empty()) return std::nullopt;
    decimals.resize(2, '0');
    return IntegerIn(whole + decimals, 0, 999);
}

Apply ValueSetting(int TConfig::*field, int value) {
    return [field, value](CliOptions& o, const std::string&) -> std::string {
        o.overrides.push_back([field, value](TConfig& c) { c.*field = value; });
        return {};
    };
}

Apply FlagSetting(bool TConfig::*field, bool value) {
    return [field, value](CliOptions& o, const std::string&) -> std::string {
        o.overrides.push_back([field, value](TConfig& c) { c.*field = value; });
        return {};
    };
}

// `--format flac,mp3,opus`: the first is the main format, the others are written from
// the same rendering. The formats named are this run's formats: the stored "also write"
// ones are not added.
Apply FormatList() {
    return [](CliOptions& o, const std::string& v) -> std::string {
        std::vector<int> picked;
        for (std::size_t start = 0; start <= v.size();) {
            const std::size_t comma = std::min(v.find(',', start), v.size());
            const std::string name = v.substr(start, comma - start);
            const auto index = IndexIn(Formats(), name);
            if (!index) return "expected one of " + Join(Formats()) + ", or several separated by commas";
            if (std::find(picked.begin(), picked.end(), *index) != picked.end())
                return "the format " + Lower(name) + " is named twice";
            picked.push_back(*index);
            start = comma + 1;
        }
        o.overrides.push_back([picked](TConfig& c) {
            c.codec = picked.front();
            c.alsowrite = 0;
            for (std::size_t i = 1; i < picked.size(); ++i) c.alsowrite = WithAlsoWrite(c.alsowrite, picked[i], true);
        });
        return {};
    };
}

namespace {

// The help text of a format option: "{|}" and "{, }" become the entries' names joined by
// "|" or ", ", "{range}" the range "low..high".
std::string FormatOptionHelp(const FormatOption& option) {
    std::string help = option.help ? option.help : "";
    Names names;
    if (option.entries)
        for (const ChoiceEntry& e : option.entries(TConfig{})) names.push_back(e.name);
    auto replace = [&help](const std::string& mark, const std::string& text) {
        if (const auto at = help.find(mark); at != std::string::npos) help.replace(at, mark.size(), text);
    };
    replace("{|}", Join(names));
    replace("{, }", Join(names, ", "));
    replace("{range}", std::to_string(option.low) + ".." + std::to_string(option.high));
    return help;
}

// A Deferred choice: the value is matched against the entries once every other setting is
// applied (the AMR bitrates depend on the AMR sample rate); names are compared as numbers.
Apply DeferredSetting(const FormatOption& option) {
    return [&option](CliOptions& o, const std::string& v) -> std::string {
        // The last value given counts, as for every other option.
        std::erase_if(o.deferred, [&](const DeferredChoice& d) { return d.name == option.cliName; });
        o.deferred.push_back({option.cliName, option.number, option.entries, v});
        return {};
    };
}

// A position in a list found at run time (the WMA codecs and formats): any whole number is
// taken here and judged against that list once it is built, so the refusal can name it.
Apply CataloguedSetting(const FormatOption& option) {
    return [&option](CliOptions& o, const std::string& v) -> std::string {
        const auto n = IntegerIn(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        if (!n) return "expected a whole number";
        o.overrides.push_back([field = option.number, n = *n](TConfig& c) { c.*field = n; });
        if (std::find(o.catalogued.begin(), o.catalogued.end(), option.key) == o.catalogued.end())
            o.catalogued.push_back(option.key);
        return {};
    };
}

}  // namespace

// Every format's options, in format order, each format under its own section.
void AddFormatOptions(std::vector<OptionSpec>& table) {
    for (const WriterClass* format : WriterClasses) {
        for (const FormatOption& option : format->options) {
            if (!option.cliName) continue;
            const std::string section = format->cliSection;
            if (option.kind == OptionKind::Flag) {
                table.push_back({section, option.cliName, 0, nullptr, option.help, FlagSetting(option.flag, true)});
                if (option.offName)
                    table.push_back({section, option.offName, 0, nullptr, option.offHelp, FlagSetting(option.flag, false)});
            } else if (option.catalogued) {
                table.push_back({section, option.cliName, 0, option.valueName, FormatOptionHelp(option),
                                 CataloguedSetting(option)});
            } else if (option.kind == OptionKind::Range) {
                table.push_back({section, option.cliName, 0, option.valueName, FormatOptionHelp(option),
                                 RangeSetting(option.low, option.high, option.number)});
            } else if (option.cli == CliStyle::FlagPerEntry) {
                const Choices entries = option.entries(TConfig{});
                for (std::size_t i = 0; i < entries.size(); ++i)
                    table.push_back({section, std::string(option.cliName) + "-" + entries[i].name, 0, nullptr,
                                     entries[i].help, ValueSetting(option.number, static_cast<int>(i))});
            } else if (option.cli == CliStyle::Deferred) {
                table.push_back({section, option.cliName, 0, option.valueName, FormatOptionHelp(option),
                                 DeferredSetting(option)});
            } else {
                table.push_back({section, option.cliName, 0, option.valueName, FormatOptionHelp(option),
                                 ChoiceSetting(option.entries, option.number)});
            }
        }
        // What the WMA options' numbers mean is only known from the encoders' own list.
        if (format == &WMAwriter::Class)
            table.push_back({format->cliSection, "list-wma-formats", 0, nullptr,
                             "list the WMA codecs and their formats, then exit",
                             [](CliOptions& o, const std::string&) -> std::string { o.listWmaFormats = true; return {}; }});
    }
}

}  // namespace quavrel::cli::detail
