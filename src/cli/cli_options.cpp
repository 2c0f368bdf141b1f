// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <sstream>

#include "engine/formats_written.h"
#include "engine/rehearsal/click_track.h"
#include "engine/rehearsal/rehearsal_set.h"
#include "engine/rehearsal/song_position.h"
#include "engine/sound_settings.h"
#include "writers/wma_writer.h"
#include "writers/writer.h"

namespace quavrel::cli {

namespace {

using Names = std::vector<std::string>;

const Names TagKeys = {"title", "artist", "album", "date", "genre", "comment", "track"};
const Names Endings = {"exact", "natural"};
const Names Interpolations = {"4", "7"};
const Names StemModes = {"off", "channel", "instrument"};
const Names StemEffects = {"each", "shared"};
const Names RehearsalModes = {"off", "forward", "pan", "pan-forward", "minus", "solo"};
const Names Layouts = {"default", "slakh"};
const Names StemBalances = {"mix", "equal"};

// The format names --format takes: the extensions, in format order.
const Names& Formats() {
    static const Names names = [] {
        Names list;
        for (const WriterClass* format : WriterClasses) list.push_back(format->extension);
        return list;
    }();
    return names;
}
const Names TextEncodings = {"auto", "utf-8", "windows-1252", "shift-jis"};

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string Join(const Names& names, const char* sep = "|") {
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

const std::vector<OptionSpec>& Table() {
    static const std::vector<OptionSpec> table = [] {
    std::vector<OptionSpec> table = {
        {"Output", "output", 'o', "DIR", "folder for the output files (setting `output`)",
         [](CliOptions& o, const std::string& v) -> std::string {
             if (v.empty()) return "needs a folder";
             o.outputGiven = true;
             o.overrides.push_back([v = AbsolutePath(v)](TConfig& c) { c.output = v; });
             return {};
         }},
        {"Output", "same-folder", 0, nullptr, "write each output beside its source",
         [](CliOptions& o, const std::string&) -> std::string { o.sameFolder = true; return {}; }},
        {"Output", "no-same-folder", 0, nullptr, "write into the output folder",
         [](CliOptions& o, const std::string&) -> std::string { o.sameFolder = false; return {}; }},
        {"Output", "keep-structure", 'k', nullptr,
         "recreate the sources' folders below the output folder, from their common base",
         [](CliOptions& o, const std::string&) -> std::string { o.keepStructure = true; return {}; }},
        {"Output", "no-keep-structure", 0, nullptr, "write every file directly into the output folder",
         [](CliOptions& o, const std::string&) -> std::string { o.keepStructure = false; return {}; }},
        {"Output", "overwrite", 0, nullptr, "replace existing output files",
         FlagSetting(&TConfig::askoverwrite, false)},
        {"Output", "no-overwrite", 0, nullptr,
         "keep existing output files; their sources are reported \"Canceled\" (the stored default "
         "\"ask before overwriting\" means the same here)",
         FlagSetting(&TConfig::askoverwrite, true)},
        {"Output", "update", 0, nullptr,
         "convert a file only when its output is missing or was made from another version of the file, "
         "another SoundFont or other settings (an output made before outputs kept what they were made from: "
         "when it is older than the file or the SoundFont); the others are reported \"Up to date\", and each "
         "file converted says why (an outdated output is replaced)",
         [](CliOptions& o, const std::string&) -> std::string { o.update = true; return {}; }},
        {"Input", "recurse", 'r', nullptr, "scan the subfolders of folders given", FlagSetting(&TConfig::recurse, true)},
        {"Input", "no-recurse", 0, nullptr, "scan only the folders given", FlagSetting(&TConfig::recurse, false)},
        {"Output", "split", 0, "T/V/E",
         "with --layout slakh: the percentages of pieces in the train, validation and test splits of "
         "index.csv and index.json (default 80/10/10), decided by each source's SHA-256",
         [](CliOptions& o, const std::string& v) -> std::string {
             const auto split = ParseSplit(v);
             if (!split) return "expected three whole percentages adding up to 100, as 80/10/10";
             o.split = *split;
             return {};
         }},
        {"Output", "merge-index", 0, "DIR",
         "join the index.shard-K-of-N.csv files of DIR (written by --shard runs) into DIR/index.csv and "
         "index.json, then stop",
         [](CliOptions& o, const std::string& v) -> std::string {
             if (v.empty()) return "expected a folder";
             o.mergeIndex = v;
             return {};
         }},
        {"Input", "shard", 0, "K/N",
         "convert only the K-th of N equal shares of the inputs (1 <= K <= N); the split depends only on "
         "the input paths, so N machines running the same command with K = 1..N share the work",
         [](CliOptions& o, const std::string& v) -> std::string {
             o.shard = ParseShard(v);
             return o.shard ? std::string() : "expected K/N with 1 <= K <= N";
         }},
        {"Rendering", "soundfont", 0, "FILE",
         "SoundFont to render with; given again with timbre variants (--variants 2 or more, or a pool "
         "folder), the first is the main font and each further FILE joins the pool they draw from",
         [](CliOptions& o, const std::string& v) -> std::string {
             o.soundFonts.push_back(AbsolutePath(v));
             return {};
         }},
        {"Rendering", "variants", 0, "N",
         "render each piece N times (1..64), each time every part with a preset drawn from the SoundFont pool "
         "among those of its General MIDI family that cover its notes (setting `variants`, default 1)",
         RangeSetting(1, 64, &TConfig::variants)},
        {"Rendering", "seed", 0, "S",
         "the seed of the timbre variants' draw, 0..2147483647: the same seed draws the same presets on "
         "every machine (setting `seed`, default 0)",
         RangeSetting(0, 2147483647, &TConfig::seed)},
        {"Rendering", "soundfont-pool", 0, "DIR",
         "every .sf2 and .sf3 file in DIR joins the main SoundFont in the pool the timbre variants draw "
         "from (setting `soundfontpool`)",
         [](CliOptions& o, const std::string& v) -> std::string {
             if (v.empty()) return "expected a folder";
             o.overrides.push_back([v = AbsolutePath(v)](TConfig& c) { c.soundfontpool = v; });
             return {};
         }},
        {"Rendering", "effects", 0, nullptr, "reverb and chorus on", FlagSetting(&TConfig::postprocessing, true)},
        {"Rendering", "no-effects", 0, nullptr, "reverb and chorus off", FlagSetting(&TConfig::postprocessing, false)},
        {"Rendering", "interpolation", 0, "ORDER",
         "the synthesiser's sample interpolation: 4 (4th order, the default: the cleaner of the two on "
         "every test tone measured, and a quarter cheaper to render) or 7 (7th order, windowed sinc) "
         "(setting `interpolation`)",
         ListSetting(Interpolations, &TConfig::interpolation)},
        {"Rendering", "ending", 0, "HOW",
         "exact: end at the last MIDI event (a few milliseconds faded); natural: let the notes, reverb and "
         "chorus ring out until the sound stays below -80 dBFS for 100 ms (setting `ending`)",
         ListSetting(Endings, &TConfig::ending)},
        {"Rendering", "max-tail", 0, "SECONDS",
         "longest natural ring-out, 0.." + std::to_string(MaxTailLimitSeconds) + " (setting `maxtail`, default 10)",
         RangeSetting(0, MaxTailLimitSeconds, &TConfig::maxtail)},
        {"Rendering", "loops", 0, "N",
         "play the loop a game file marks N times, then fade out; 1 writes the file as it is, with its loop "
         "points in the tags (1.." + std::to_string(MaxLoopPasses) + ", setting `loops`, default 1)",
         RangeSetting(1, MaxLoopPasses, &TConfig::loops)},
        {"Rendering", "loop-fade", 0, "SECONDS",
         "fade-out after the last pass of a loop, 0.." + std::to_string(MaxLoopFadeSeconds) +
             " (setting `loopfade`, default 10)",
         RangeSetting(0, MaxLoopFadeSeconds, &TConfig::loopfade)},
        {"Rendering", "tempo", 0, "FACTOR",
         "play every tempo of the file FACTOR times as fast, 0.25..4 with at most two decimals (0.8: a practice "
         "tempo, the piece 1.25 times as long); the pitch stays, lengths, loops and labels follow (setting "
         "`tempo` in percent, default 100)",
         [](CliOptions& o, const std::string& v) -> std::string {
             const auto percent = PercentOfFactor(v);
             if (!percent || *percent < MinTempoPercent || *percent > MaxTempoPercent)
                 return "expected a factor from 0.25 to 4 with at most two decimals, such as 0.8";
             o.overrides.push_back([p = *percent](TConfig& c) { c.tempo = p; });
             return {};
         }},
        {"Rendering", "transpose", 0, "SEMITONES",
         "move every note of every channel but the drum channels by SEMITONES, -" +
             std::to_string(MaxTransposeSemitones) + ".." + std::to_string(MaxTransposeSemitones) +
             "; notes moved outside the MIDI range are left out and counted in a warning (setting `transpose`, "
             "default 0)",
         RangeSetting(-MaxTransposeSemitones, MaxTransposeSemitones, &TConfig::transpose)},
        {"Rehearsal", "from", 0, "WHERE",
         "play each piece from WHERE: the start of a bar (bar:17) or a time in seconds (42.5); the programs, "
         "controllers, pitch bends and pedal set before it are set at the start, and the notes sounding there are "
         "struck there (setting `rangefrom`)",
         PositionSetting(&TConfig::rangefrom, "bar:17 or 42.5")},
        {"Rehearsal", "to", 0, "WHERE",
         "play each piece up to WHERE: the end of a bar (bar:24) or a time in seconds; the notes sounding there are "
         "released there, and a natural ending rings out after it (setting `rangeto`)",
         PositionSetting(&TConfig::rangeto, "bar:24 or 60")},
        {"Rehearsal", "count-in", 0, "BARS",
         "bars of clicks before the music, at its first tempo and time signature (0.." + std::to_string(MaxCountInBars) +
             "; the music, its labels and loop points start that much later; setting `countin`, default 0)",
         RangeSetting(0, MaxCountInBars, &TConfig::countin)},
        {"Rehearsal", "click", 0, nullptr,
         "a click on every beat, following every tempo and time signature, the first beat of each bar accented "
         "(claves, side stick on the others: the SoundFont's standard drum kit), as a part of its own named "
         "\"Click\" (setting `click`)",
         FlagSetting(&TConfig::click, true)},
        {"Rehearsal", "no-click", 0, nullptr, "no click", FlagSetting(&TConfig::click, false)},
        {"Rehearsal", "rehearsal", 0, "MODE",
         "learning tracks from the same rendering: forward (the part at its level, the others lowered by "
         "--others-db), pan (the part in the left channel, the others in the right), pan-forward (pan, the others "
         "lowered too), minus (everything but the part, to sing along), solo (the part alone), off. One mix "
         "replaces the output, named \"<name> - <Part> (<mode>).<ext>\" (setting `rehearsal`)",
         ListSetting(RehearsalModes, &TConfig::rehearsal)},
        {"Rehearsal", "part", 0, "PART",
         "the part a rehearsal mix is of: a track name (case-insensitive, * and ? as wildcards: Soprano, S*), "
         "channel:N, stem:N or family:NAME (a General MIDI family), several joined by \",\" into one part "
         "(Tenor,Baritone); given again, another part of a rehearsal set (setting `rehearsalparts`)",
         [](CliOptions& o, const std::string& v) -> std::string {
             for (const std::string& selector : SplitRehearsalParts(v).empty() ? Names{v} : SplitRehearsalParts(v).front())
                 if (std::string problem = RehearsalSelectorProblem(selector); !problem.empty()) return problem;
             if (v.find(';') != std::string::npos) return "one part at a time: give --part again for another";
             const bool first = o.rehearsalParts++ == 0;
             o.overrides.push_back([v, first](TConfig& c) { c.rehearsalparts = first ? v : c.rehearsalparts + ";" + v; });
             return {};
         }},
        {"Rehearsal", "others-db", 0, "DB",
         "level of the other parts in forward and pan-forward mixes, " + std::to_string(QuietestOthersDb) +
             "..0 dB (setting `othersdb`, default " + std::to_string(DefaultOthersDb) + ")",
         RangeSetting(QuietestOthersDb, 0, &TConfig::othersdb)},
        {"Rehearsal", "rehearsal-set", 0, nullptr,
         "beside the full mix, a rehearsal mix of every part (or of every --part), \"<name> - <Part> "
         "(<mode>).<ext>\" in every format written, all from one rendering; forward unless --rehearsal says "
         "another mode (setting `rehearsalset`)",
         FlagSetting(&TConfig::rehearsalset, true)},
        {"Rehearsal", "no-rehearsal-set", 0, nullptr, "no rehearsal set", FlagSetting(&TConfig::rehearsalset, false)},
        {"Rendering", "local-fonts", 0, nullptr,
         "stack a SoundFont named after the file (song.sf2 beside song.mid) or its folder (Album/Album.sf2) "
         "over the chosen one (setting `localfonts`, the default)",
         FlagSetting(&TConfig::localfonts, true)},
        {"Rendering", "no-local-fonts", 0, nullptr, "render every file with the chosen SoundFont alone",
         FlagSetting(&TConfig::localfonts, false)},
        {"Rendering", "normalize", 0, "LUFS",
         "bring each output's integrated loudness (EBU R128) to LUFS, for example -14, -16 or -23, with true "
         "peaks at or below -1 dBTP (settings `normalize`, `normalizelufs`)",
         [](CliOptions& o, const std::string& v) -> std::string {
             const auto lufs = IntegerIn(v, QuietestTargetLufs, LoudestTargetLufs);
             if (!lufs)
                 return "expected a whole number from " + std::to_string(QuietestTargetLufs) + " to " +
                        std::to_string(LoudestTargetLufs);
             o.overrides.push_back([lufs = *lufs](TConfig& c) {
                 c.normalize = true;
                 c.normalizelufs = lufs;
             });
             return {};
         }},
        {"Rendering", "no-normalize", 0, nullptr, "keep the rendered loudness", FlagSetting(&TConfig::normalize, false)},
        {"Rendering", "stems", 0, "HOW",
         "off; channel: also one file per MIDI channel that plays notes; instrument: one per channel and "
         "instrument (each drum channel one). Stems go to <name>.stems/ beside the output with manifest.json, "
         "from the same rendering, and add up to the output (setting `stems`)",
         ListSetting(StemModes, &TConfig::stems)},
        {"Rendering", "stem-effects", 0, "HOW",
         "each: every stem has its own reverb and chorus and sounds as in the mix (the default); shared: dry "
         "stems plus one stem with the reverb and chorus of all, cheaper to render; both add up to the output "
         "(setting `stemeffects`)",
         ListSetting(StemEffects, &TConfig::stemeffects)},
        {"Rendering", "stem-balance", 0, "HOW",
         "mix: the stems as they sound in the mix (the default); equal: every stem brought to the same "
         "integrated loudness before they are summed, the mix then being the sum of the balanced stems "
         "(setting `stembalance`)",
         ListSetting(StemBalances, &TConfig::stembalance)},
        {"Rendering", "layout", 0, "HOW",
         "default: the mix as <name>.<ext> beside <name>.stems/; slakh: one folder per piece, <name>/ with "
         "mix.<ext>, stems/S00.<ext>..., MIDI/S00.mid..., all_src.mid, metadata.yaml and manifest.json "
         "(stems by instrument unless --stems says otherwise; setting `layout`)",
         [](CliOptions& o, const std::string& v) -> std::string {
             const auto layout = IndexIn(Layouts, v);
             if (!layout) return "expected " + Join(Layouts);
             o.overrides.push_back([layout = *layout](TConfig& c) {
                 c.layout = layout;
                 if (layout == 1 && c.stems == 0) c.stems = 2;  // a dataset's track is its stems
             });
             return {};
         }},
        {"Rendering", "labels", 0, nullptr,
         "write notes.csv: every note's onset and offsets in seconds as rendered, pitch, velocity, channel, "
         "program and stem (setting `labels`)",
         FlagSetting(&TConfig::labels, true)},
        {"Rendering", "no-labels", 0, nullptr, "write no notes.csv", FlagSetting(&TConfig::labels, false)},
        {"Rendering", "audit", 0, nullptr,
         "with stems or labels, audit every note in the rendering: notes.csv says whether it sounded, its "
         "voices, when its sound ended, stolen or cut voices and why it did not sound; the manifest lists the "
         "problems (setting `audit`, the default)",
         FlagSetting(&TConfig::audit, true)},
        {"Rendering", "no-audit", 0, nullptr, "no note audit", FlagSetting(&TConfig::audit, false)},
        {"Rendering", "polyphony", 0, "N",
         "the synthesiser's voice limit, 8..4096: beyond it the quietest voice is stolen for a new note "
         "(setting `polyphony`, default 256)",
         RangeSetting(8, 4096, &TConfig::polyphony)},
        {"Tags", "tags", 0, nullptr, "write title, copyright, lyrics, ReplayGain and encoder into every output "
         "(setting `tags`)", FlagSetting(&TConfig::tags, true)},
        {"Tags", "no-tags", 0, nullptr, "write no tags", FlagSetting(&TConfig::tags, false)},
        {"Tags", "text-encoding", 0, "ENC",
         "how MIDI texts (names, lyrics) are read: " + Join(TextEncodings) +
             "; auto keeps UTF-8, reads Shift-JIS where the bytes are clearly Japanese, else Windows-1252 "
             "(setting `textencoding`)",
         ListSetting(TextEncodings, &TConfig::textencoding)},
        {"Tags", "tag", 0, "KEY=VALUE",
         "set a tag of every output of this run (repeatable; KEY: " + Join(TagKeys, ", ") +
             "); %n in VALUE stands for the source's file name without extension",
         [](CliOptions& o, const std::string& v) -> std::string {
             const auto eq = v.find('=');
             const std::string key = Lower(v.substr(0, eq));
             if (eq == std::string::npos || std::find(TagKeys.begin(), TagKeys.end(), key) == TagKeys.end())
                 return "expected KEY=VALUE with KEY one of " + Join(TagKeys, ", ");
             o.overrides.push_back([key, value = v.substr(eq + 1)](TConfig& c) { c.tagvalues.emplace_back(key, value); });
             return {};
         }},
        {"Format", "format", 'f', "FMT[,FMT]...",
         "output format: " + Join(Formats()) +
             "; several, separated by commas, are all written from one rendering of each file",
         FormatList()},
    };
    AddFormatOptions(table);
    table.insert(table.end(), {
        {"Run", "jobs", 'j', "N", "convert N files at once (default: the stored \"jobs\" setting, 0 = one per available core)",
         [](CliOptions& o, const std::string& v) -> std::string {
             const auto n = IntegerIn(v, 1, 4096);
             if (!n) return "expected a whole number of 1 or more";
             o.jobs = *n;
             return {};
         }},
        {"Run", "quiet", 'q', nullptr, "print nothing but failures and errors",
         [](CliOptions& o, const std::string&) -> std::string { o.quiet = true; return {}; }},
        {"Run", "strict", 0, nullptr,
         "fail damaged MIDI files (cut off, tracks missing) instead of converting what they hold with a warning",
         [](CliOptions& o, const std::string&) -> std::string { o.strict = true; return {}; }},
        {"Run", "report", 0, "FILE",
         "add one JSON line per file to FILE (- for stdout; the progress then goes to stderr): version, source, "
         "output, status, outcome (done, failed, cancelled, kept, up-to-date), seconds, error, and warning, reason, "
         "length, soundfonts, notes, manifest when they apply",
         [](CliOptions& o, const std::string& v) -> std::string {
             if (v.empty()) return "needs a file name";
             o.reportPath = v;
             return {};
         }},
        {"Run", "save", 0, nullptr, "store the settings given here as the new defaults (also for the desktop program)",
         [](CliOptions& o, const std::string&) -> std::string { o.save = true; return {}; }},
        {"Run", "help", 'h', nullptr, "show this help",
         [](CliOptions& o, const std::string&) -> std::string { o.help = true; return {}; }},
        {"Run", "version", 0, nullptr, "show the version",
         [](CliOptions& o, const std::string&) -> std::string { o.version = true; return {}; }},
    });
    return table;
    }();
    return table;
}

const OptionSpec* FindLong(const std::string& name) {
    for (const auto& spec : Table())
        if (name == spec.longName) return &spec;
    return nullptr;
}

const OptionSpec* FindShort(char c) {
    for (const auto& spec : Table())
        if (spec.shortName == c) return &spec;
    return nullptr;
}

// `text` broken at blanks into lines of at most `width` columns, the lines after the first
// indented by `indent` (the first starts there already).
std::string Wrap(const std::string& text, std::size_t indent, std::size_t width) {
    std::istringstream words(text);
    std::string out, word;
    std::size_t column = indent;
    bool first = true;
    while (words >> word) {
        if (!first && column + 1 + word.size() > width) {
            out += '\n';
            out.append(indent, ' ');
            column = indent;
            first = true;
        }
        if (!first) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        first = false;
    }
    return out;
}

// Short flags combine as in getopt: "-rkq" is "-r -k -q", and "-rj2" is "-r -j2" (the first
// option that takes a value takes the rest of the word). A word that is an option's value, or
// that follows "--", is left whole.
std::vector<std::string> WithShortFlagsApart(const std::vector<std::string>& args) {
    std::vector<std::string> words;
    bool valueNext = false, optionsEnded = false;
    for (const std::string& a : args) {
        const bool cluster = !valueNext && !optionsEnded && a.size() > 2 && a[0] == '-' && a[1] != '-';
        if (!cluster) {
            const bool isValue = valueNext;
            valueNext = false;
            if (!isValue && !optionsEnded) {
                const OptionSpec* spec = nullptr;
                if (a == "--") optionsEnded = true;
                else if (a.rfind("--", 0) == 0 && a.find('=') == std::string::npos) spec = FindLong(a.substr(2));
                else if (a.size() == 2 && a[0] == '-') spec = FindShort(a[1]);
                valueNext = spec && spec->valueName;
            }
            words.push_back(a);
            continue;
        }
        valueNext = false;
        for (std::size_t at = 1; at < a.size(); ++at) {
            const OptionSpec* spec = FindShort(a[at]);
            if (!spec || spec->valueName || at + 1 == a.size()) {
                // An unknown letter or one that takes a value: the rest is one word, as written
                // ("-rj" leaves the value of -j to the next word).
                words.push_back("-" + a.substr(at));
                valueNext = spec && spec->valueName && at + 1 == a.size();
                break;
            }
            words.push_back(std::string("-") + a[at]);
        }
    }
    return words;
}

}  // namespace

ParsedOptions ParseOptions(const std::vector<std::string>& rawArgs) {
    ParsedOptions result;
    CliOptions& o = result.options;
    const std::vector<std::string> args = WithShortFlagsApart(rawArgs);
    bool optionsEnded = false;
    // Where the output folder and --same-folder were last given: the later one counts.
    std::optional<std::size_t> outputAt, sameFolderAt;
    std::string outputShown;
    for (std::size_t i = 0; i < args.size() && result.error.empty(); ++i) {
        const std::string& a = args[i];
        if (optionsEnded || a.size() < 2 || a[0] != '-') {
            o.inputs.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        const OptionSpec* spec = nullptr;
        std::string shown = a;
        std::optional<std::string> attached;
        if (a.rfind("--", 0) == 0) {
            const auto eq = a.find('=');
            const std::string name = a.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
            if (eq != std::string::npos) attached = a.substr(eq + 1);
            spec = FindLong(name);
            shown = "--" + name;
        } else {
            spec = FindShort(a[1]);
            if (a.size() > 2) attached = a.substr(2);  // -j2
            shown = a.substr(0, 2);
        }
        if (!spec) {
            result.error = "unknown option " + shown;
            break;
        }
        std::string value;
        if (spec->valueName) {
            if (attached) {
                value = *attached;
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                result.error = "option " + shown + " needs a value (" + spec->valueName + ")";
                break;
            }
        } else if (attached) {
            result.error = "option " + shown + " takes no value";
            break;
        }
        const std::size_t at = i;
        const std::string error = spec->apply(o, value);
        if (!error.empty()) result.error = "option " + shown + " '" + value + "': " + error;
        if (spec->longName == "output") {
            outputAt = at;
            outputShown = shown + " " + value;
        }
        if (spec->longName == "same-folder" || spec->longName == "no-same-folder") sameFolderAt = at;
    }
    if (result.error.empty() && outputAt && sameFolderAt && o.sameFolder.value_or(false)) {
        if (*outputAt > *sameFolderAt) {
            o.sameFolder = false;
            result.notes.push_back("--same-folder and " + outputShown + " contradict each other: the later, " +
                                   outputShown + ", counts (the outputs go into that folder)");
        } else {
            result.notes.push_back("--same-folder and " + outputShown +
                                   " contradict each other: the later, --same-folder, counts (each output goes "
                                   "beside its source)");
        }
    }
    if (result.error.empty() && o.sameFolder.value_or(false) && o.keepStructure.value_or(false))
        result.error = "--same-folder and --keep-structure exclude each other";
    return result;
}

std::string ApplyOverrides(const CliOptions& options, TConfig& cfg) {
    for (const auto& change : options.overrides) change(cfg);
    if (!options.soundFonts.empty()) {
        const bool variants = cfg.variants > 1 || !cfg.soundfontpool.empty();
        cfg.soundfont = variants ? options.soundFonts.front() : options.soundFonts.back();
        if (variants) cfg.poolfonts.assign(options.soundFonts.begin() + 1, options.soundFonts.end());
    }
    // The two output modes exclude each other, as the main window's boxes do; an output
    // folder named here means the files go there.
    if (options.sameFolder.value_or(false)) {
        cfg.samefolder = true;
        cfg.keepfolder = false;
        cfg.openfolder = false;
    } else if (options.sameFolder || options.outputGiven) {
        cfg.samefolder = false;
    }
    if (options.keepStructure) {
        cfg.keepfolder = *options.keepStructure;
        if (cfg.keepfolder) cfg.samefolder = false;
    }
    for (const DeferredChoice& choice : options.deferred) {
        const Choices entries = choice.entries(cfg);
        char* end = nullptr;
        const double wanted = std::strtod(choice.value.c_str(), &end);
        const auto it = std::find_if(entries.begin(), entries.end(), [&](const ChoiceEntry& e) {
            return std::fabs(std::strtod(e.name.c_str(), nullptr) - wanted) < 0.005;
        });
        if (end == choice.value.c_str() || *end != '\0' || it == entries.end()) {
            // Only the AMR bitrates are deferred: they depend on the AMR sample rate.
            std::ostringstream s;
            s << "option --" << choice.name << " '" << choice.value << "': not offered at "
              << (cfg.amrsamplerate == 0 ? "16000" : "8000") << " Hz";
            return s.str();
        }
        cfg.*choice.field = static_cast<int>(it - entries.begin());
    }
    return {};
}

std::string HelpText() {
    std::ostringstream s;
    s << "Usage: quavrel-convert " << UsageArguments << "\n" << Wrap(ProgramDescription, 0, 80) << "\n";
    std::string section;
    for (const OptionHelp& option : OptionHelpTable()) {
        if (section != option.section) {
            section = option.section;
            s << "\n" << section << ":\n";
        }
        std::string left = "  ";
        left += option.shortName ? std::string("-") + option.shortName + ", " : "    ";
        left += "--" + option.longName;
        if (!option.valueName.empty()) left += " " + option.valueName;
        s << left;
        if (left.size() < 28)
            s << std::string(28 - left.size(), ' ');
        else
            s << "\n" << std::string(28, ' ');
        s << Wrap(option.help, 28, 79) << "\n";
    }
    s << "\nDefaults (stored settings, then options, change them):\n";
    for (const DefaultHelp& d : Defaults) s << "  " << Wrap(std::string(d.what) + ": " + d.value, 4, 79) << "\n";
    s << "\nExamples:\n";
    for (const ExampleHelp& e : Examples) s << "  " << e.command << "\n      " << Wrap(e.meaning, 6, 79) << "\n";
    s << "\nExit codes:\n";
    for (const ExitCodeHelp& exit : ExitCodes) {
        std::string code = "  " + std::to_string(exit.code);
        code.resize(7, ' ');
        s << code << Wrap(exit.meaning, 7, 79) << "\n";
    }
    s << "  " << Wrap(SignalHelp, 2, 79) << "\n";
    return s.str();
}

std::vector<OptionHelp> OptionHelpTable() {
    std::vector<OptionHelp> options;
    for (const auto& spec : Table())
        options.push_back({spec.section, spec.longName, spec.shortName, spec.valueName ? spec.valueName : "", spec.help});
    return options;
}

std::vector<std::string> LongOptionNames() {
    std::vector<std::string> names;
    for (const auto& spec : Table()) names.push_back(spec.longName);
    return names;
}

}  // namespace quavrel::cli
