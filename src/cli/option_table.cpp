// SPDX-License-Identifier: GPL-3.0-or-later
// The converter's option table: every option, its section, its help and what it does.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "cli/option_spec.h"
#include "engine/formats_written.h"
#include "engine/rehearsal/click_track.h"
#include "engine/rehearsal/rehearsal_set.h"
#include "engine/rehearsal/song_position.h"
#include "engine/sound_settings.h"
#include "writers/writer.h"

namespace quavrel::cli::detail {

namespace {

const Names TagKeys = {"title", "artist", "album", "date", "genre", "comment", "track"};
const Names Endings = {"exact", "natural"};
const Names Interpolations = {"4", "7"};
const Names StemModes = {"off", "channel", "instrument"};
const Names StemEffects = {"each", "shared"};
const Names RehearsalModes = {"off", "forward", "pan", "pan-forward", "minus", "solo"};
const Names Layouts = {"default", "slakh"};
const Names StemBalances = {"mix", "equal"};
const Names TextEncodings = {"auto", "utf-8", "windows-1252", "shift-jis"};

}  // namespace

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

}  // namespace quavrel::cli::detail
