// SPDX-License-Identifier: GPL-3.0-or-later
// --help and the option list the manual page is made from, both from the option table.
#include <sstream>

#include "cli/option_spec.h"

namespace quavrel::cli {

using detail::Table;

namespace {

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
