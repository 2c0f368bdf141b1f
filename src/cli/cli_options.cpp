// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_options.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "cli/option_spec.h"

namespace quavrel::cli {

namespace {

using detail::FindLong;
using detail::FindShort;
using detail::OptionSpec;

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

}  // namespace quavrel::cli
