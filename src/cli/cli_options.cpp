#include "cli/cli_options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "engine/formats_written.h"
#include "engine/sound_settings.h"

namespace quavrel::cli {

namespace {

using Names = std::vector<std::string>;

// Entries as the settings dialog lists them; the position is the stored index.
const Names RatesA = {"same", "48000", "44100", "32000", "22050", "16000", "11025", "8000"};
const Names RatesB = {"same", "96000", "48000", "44100", "32000", "22050", "16000", "11025", "8000"};
const Names Mp3Modes = {"same", "stereo", "joint", "dual", "mono"};
const Names ChannelModes = {"same", "stereo", "mono"};
const Names Mp3Bitrates = {"320", "256", "224", "192", "160", "128", "112", "96",
                           "80",  "64",  "56",  "48",  "40",  "32",  "16"};
const Names WavBits = {"same", "8", "16", "24", "32", "float"};
const Names AmrRates = {"16000", "8000"};
const Names TagKeys = {"title", "artist", "album", "date", "genre", "comment", "track"};
const Names Formats = {"mp3", "wma", "ogg", "wav", "amr", "flac", "ape", "opus", "m4a"};
const Names Endings = {"exact", "natural"};
const std::vector<double> AmrWbBitrates = {23.85, 23.05, 19.85, 18.25, 15.85, 14.25, 12.65, 8.85, 6.60};
const std::vector<double> AmrNbBitrates = {12.20, 10.20, 7.95, 7.40, 6.70, 5.90, 5.15, 4.75};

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
    const char* section;
    const char* longName;
    char shortName;          // 0: none
    const char* valueName;   // nullptr: a flag without a value
    std::string help;
    Apply apply;
};

// A setting chosen from a list of names; the index is stored.
Apply ListSetting(const Names& names, int TConfig::*field) {
    return [&names, field](CliOptions& o, const std::string& v) -> std::string {
        const auto index = IndexIn(names, v);
        if (!index) return "expected one of " + Join(names);
        o.overrides.push_back([field, i = *index](TConfig& c) { c.*field = i; });
        return {};
    };
}

Apply RangeSetting(int low, int high, int TConfig::*field) {
    return [low, high, field](CliOptions& o, const std::string& v) -> std::string {
        const auto n = IntegerIn(v, low, high);
        if (!n) return "expected a whole number from " + std::to_string(low) + " to " + std::to_string(high);
        o.overrides.push_back([field, n = *n](TConfig& c) { c.*field = n; });
        return {};
    };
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
            const auto index = IndexIn(Formats, name);
            if (!index) return "expected one of " + Join(Formats) + ", or several separated by commas";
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

const std::vector<OptionSpec>& Table() {
    static const std::vector<OptionSpec> table = {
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
         "convert a file only when its output is missing or older than the file or the SoundFont; the "
         "others are reported \"Up to date\" (an older output is replaced)",
         [](CliOptions& o, const std::string&) -> std::string { o.update = true; return {}; }},
        {"Input", "recurse", 'r', nullptr, "scan the subfolders of folders given", FlagSetting(&TConfig::recurse, true)},
        {"Input", "no-recurse", 0, nullptr, "scan only the folders given", FlagSetting(&TConfig::recurse, false)},
        {"Input", "shard", 0, "K/N",
         "convert only the K-th of N equal shares of the inputs (1 <= K <= N); the split depends only on "
         "the input paths, so N machines running the same command with K = 1..N share the work",
         [](CliOptions& o, const std::string& v) -> std::string {
             o.shard = ParseShard(v);
             return o.shard ? std::string() : "expected K/N with 1 <= K <= N";
         }},
        {"Rendering", "soundfont", 0, "FILE", "SoundFont to render with",
         [](CliOptions& o, const std::string& v) -> std::string {
             o.overrides.push_back([v = AbsolutePath(v)](TConfig& c) { c.soundfont = v; });
             return {};
         }},
        {"Rendering", "effects", 0, nullptr, "reverb and chorus on", FlagSetting(&TConfig::postprocessing, true)},
        {"Rendering", "no-effects", 0, nullptr, "reverb and chorus off", FlagSetting(&TConfig::postprocessing, false)},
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
        {"Tags", "tags", 0, nullptr, "write title, copyright, lyrics, ReplayGain and encoder into every output "
         "(setting `tags`)", FlagSetting(&TConfig::tags, true)},
        {"Tags", "no-tags", 0, nullptr, "write no tags", FlagSetting(&TConfig::tags, false)},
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
         "output format: " + Join(Formats) +
             "; several, separated by commas, are all written from one rendering of each file",
         FormatList()},
        {"MP3", "mp3-bitrate", 0, "KBPS", "bitrate: " + Join(Mp3Bitrates, ", "),
         ListSetting(Mp3Bitrates, &TConfig::mp3bitrate)},
        {"MP3", "mp3-vbr", 0, nullptr, "variable bitrate, the bitrate above as its minimum",
         FlagSetting(&TConfig::mp3vbr, true)},
        {"MP3", "mp3-cbr", 0, nullptr, "constant bitrate", FlagSetting(&TConfig::mp3vbr, false)},
        {"MP3", "mp3-mode", 0, "MODE", Join(Mp3Modes), ListSetting(Mp3Modes, &TConfig::mp3mode)},
        {"MP3", "mp3-rate", 0, "HZ", Join(RatesA), ListSetting(RatesA, &TConfig::mp3srate)},
        {"Ogg Vorbis", "ogg-quality", 0, "Q", "quality 0..10", RangeSetting(0, 10, &TConfig::oggquality)},
        {"Ogg Vorbis", "ogg-mode", 0, "MODE", Join(ChannelModes), ListSetting(ChannelModes, &TConfig::oggmode)},
        {"Ogg Vorbis", "ogg-rate", 0, "HZ", Join(RatesA), ListSetting(RatesA, &TConfig::oggsrate)},
        {"WAV", "wav-bits", 0, "BITS", "sample width: " + Join(WavBits) + " (float: 32-bit IEEE float)",
         ListSetting(WavBits, &TConfig::wavbps)},
        {"WAV", "wav-mode", 0, "MODE", Join(ChannelModes), ListSetting(ChannelModes, &TConfig::wavmode)},
        {"WAV", "wav-rate", 0, "HZ", Join(RatesB), ListSetting(RatesB, &TConfig::wavsrate)},
        {"AMR", "amr-rate", 0, "HZ", "16000 (AMR-WB) or 8000 (AMR-NB)",
         ListSetting(AmrRates, &TConfig::amrsamplerate)},
        {"AMR", "amr-bitrate", 0, "KBPS",
         "AMR-WB: 23.85, 23.05, 19.85, 18.25, 15.85, 14.25, 12.65, 8.85, 6.60; "
         "AMR-NB: 12.20, 10.20, 7.95, 7.40, 6.70, 5.90, 5.15, 4.75",
         [](CliOptions& o, const std::string& v) -> std::string {
             o.amrBitrate = v;
             return {};
         }},
        {"FLAC", "flac-level", 0, "N", "compression level 0..8", RangeSetting(0, 8, &TConfig::flaccompression)},
        {"FLAC", "flac-subset", 0, nullptr, "streamable-subset files only", FlagSetting(&TConfig::flacnonsubset, false)},
        {"FLAC", "flac-non-subset", 0, nullptr, "let the encoder write non-subset files",
         FlagSetting(&TConfig::flacnonsubset, true)},
        {"FLAC", "flac-mode", 0, "MODE", Join(ChannelModes), ListSetting(ChannelModes, &TConfig::flacmode)},
        {"FLAC", "flac-rate", 0, "HZ", Join(RatesB), ListSetting(RatesB, &TConfig::flacsamplerate)},
        {"APE", "ape-level", 0, "N", "compression 1 (fast) .. 5 (insane)",
         RangeSetting(1, 5, &TConfig::apecompression)},
        {"APE", "ape-mode", 0, "MODE", Join(ChannelModes), ListSetting(ChannelModes, &TConfig::apemode)},
        {"APE", "ape-rate", 0, "HZ", Join(RatesB), ListSetting(RatesB, &TConfig::apesamplerate)},
        {"Opus", "opus-bitrate", 0, "KBPS", "bitrate " + std::to_string(OpusMinKbps) + ".." + std::to_string(OpusMaxKbps),
         RangeSetting(OpusMinKbps, OpusMaxKbps, &TConfig::opusbitrate)},
        {"Opus", "opus-vbr", 0, nullptr, "variable bitrate around the bitrate above (the default)",
         ValueSetting(&TConfig::opusbitratemode, 0)},
        {"Opus", "opus-cvbr", 0, nullptr, "constrained variable bitrate", ValueSetting(&TConfig::opusbitratemode, 1)},
        {"Opus", "opus-cbr", 0, nullptr, "constant bitrate", ValueSetting(&TConfig::opusbitratemode, 2)},
        {"Opus", "opus-mode", 0, "MODE", Join(ChannelModes) + " (Opus files are always 48000 Hz)",
         ListSetting(ChannelModes, &TConfig::opusmode)},
        {"M4A (AAC)", "m4a-bitrate", 0, "KBPS", "bitrate " + std::to_string(M4AMinKbps) + ".." + std::to_string(M4AMaxKbps),
         RangeSetting(M4AMinKbps, M4AMaxKbps, &TConfig::m4abitrate)},
        {"M4A (AAC)", "m4a-mode", 0, "MODE", Join(ChannelModes), ListSetting(ChannelModes, &TConfig::m4amode)},
        {"M4A (AAC)", "m4a-rate", 0, "HZ", Join(RatesB), ListSetting(RatesB, &TConfig::m4asrate)},
        {"WMA", "wma-codec", 0, "N", "codec index, as --list-wma-formats shows",
         RangeSetting(0, 1000000, &TConfig::wmacodec)},
        {"WMA", "wma-format", 0, "N", "format index of that codec, as --list-wma-formats shows",
         RangeSetting(0, 1000000, &TConfig::wmaformat)},
        {"WMA", "list-wma-formats", 0, nullptr, "list the WMA codecs and their formats, then exit",
         [](CliOptions& o, const std::string&) -> std::string { o.listWmaFormats = true; return {}; }},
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
         "write one JSON line per file: source, output, status, seconds, error (and warning)",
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
    };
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

}  // namespace

ParsedOptions ParseOptions(const std::vector<std::string>& args) {
    ParsedOptions result;
    CliOptions& o = result.options;
    bool optionsEnded = false;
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
        const std::string error = spec->apply(o, value);
        if (!error.empty()) result.error = "option " + shown + " '" + value + "': " + error;
    }
    if (result.error.empty() && o.sameFolder.value_or(false) && o.keepStructure.value_or(false))
        result.error = "--same-folder and --keep-structure exclude each other";
    return result;
}

std::string ApplyOverrides(const CliOptions& options, TConfig& cfg) {
    for (const auto& change : options.overrides) change(cfg);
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
    if (!options.amrBitrate.empty()) {
        const auto& list = cfg.amrsamplerate == 0 ? AmrWbBitrates : AmrNbBitrates;
        char* end = nullptr;
        const double kbps = std::strtod(options.amrBitrate.c_str(), &end);
        const auto it = std::find_if(list.begin(), list.end(), [&](double b) { return std::fabs(b - kbps) < 0.005; });
        if (end == options.amrBitrate.c_str() || *end != '\0' || it == list.end()) {
            std::ostringstream s;
            s << "option --amr-bitrate '" << options.amrBitrate << "': not offered at "
              << (cfg.amrsamplerate == 0 ? "16000" : "8000") << " Hz";
            return s.str();
        }
        cfg.amrbitrate = static_cast<int>(it - list.begin());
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
