// SPDX-License-Identifier: GPL-3.0-or-later
#include "docs/bash_completion.h"

#include <sstream>

#include "cli/cli_options.h"

namespace quavrel::docs {

namespace {

// The values an option's help lists as "a|b|c" (its first word with a "|"), space-separated.
std::string ListedValues(const std::string& help) {
    std::istringstream words(help);
    std::string word;
    while (words >> word) {
        if (word.find('|') == std::string::npos) continue;
        std::string values;
        for (char c : word) {
            if (c == '|') values += ' ';
            else if (c != ',' && c != ';' && c != '(' && c != ')') values += c;
        }
        return values;
    }
    return {};
}

// An extglob pattern matching the MIDI extensions in any letter case: "[mM][iI][dD]|...".
std::string AnyCaseExtensions() {
    std::string pattern;
    for (const char* extension : {"mid", "midi", "kar", "rmi", "rmid"}) {
        if (!pattern.empty()) pattern += '|';
        for (const char* c = extension; *c; ++c) pattern += std::string("[") + *c + static_cast<char>(*c - 'a' + 'A') + "]";
    }
    return pattern;
}

}  // namespace

std::string ConvertCompletion() {
    std::string options, paths, folders;
    std::ostringstream cases;
    for (const cli::OptionHelp& option : cli::OptionHelpTable()) {
        options += " --" + option.longName;
        if (option.shortName) options += std::string(" -") + option.shortName;
        if (option.valueName.empty()) continue;
        std::string names = "--" + option.longName;
        if (option.shortName) names += std::string("|-") + option.shortName;
        if (option.valueName == "DIR") {
            cases << "        " << names << ") mapfile -t COMPREPLY < <(compgen -d -- \"$cur\"); return ;;\n";
        } else if (option.valueName == "FILE") {
            cases << "        " << names << ") mapfile -t COMPREPLY < <(compgen -f -- \"$cur\"); return ;;\n";
        } else if (const std::string values = ListedValues(option.help); !values.empty()) {
            cases << "        " << names << ") COMPREPLY=($(compgen -W \"" << values << "\" -- \"$cur\")); return ;;\n";
        } else {
            cases << "        " << names << ") return ;;\n";  // a number or the like: nothing to offer
        }
    }
    std::ostringstream s;
    s << "# bash completion for quavrel-convert (made from its option table)\n"
         "_quavrel_convert() {\n"
         "    local cur=\"${COMP_WORDS[COMP_CWORD]}\" prev=\"${COMP_WORDS[COMP_CWORD-1]}\"\n"
         "    case \"$prev\" in\n"
      << cases.str()
      << "    esac\n"
         "    if [[ \"$cur\" == -* ]]; then\n"
         "        COMPREPLY=($(compgen -W \"" << options.substr(1) << "\" -- \"$cur\"))\n"
         "        return\n"
         "    fi\n"
         "    # MIDI files (any letter case) and folders, one per line, so that names with blanks stay whole.\n"
         "    mapfile -t COMPREPLY < <(compgen -d -- \"$cur\"; compgen -f -X '!*.@(" << AnyCaseExtensions() << ")' -- \"$cur\")\n"
         "}\n"
         "complete -o filenames -F _quavrel_convert quavrel-convert\n";
    return s.str();
}

}  // namespace quavrel::docs
