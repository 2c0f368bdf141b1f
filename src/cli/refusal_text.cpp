// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/refusal_text.h"

namespace quavrel::cli {

std::vector<std::string> RefusalLines(const ConvertRefusal& refusal) {
    std::vector<std::string> lines{refusal.text};
    if (!refusal.path.empty())
        lines.push_back(refusal.path + ": " + refusal.cause);
    else if (!refusal.cause.empty())
        lines.push_back(refusal.cause);
    switch (refusal.reason) {
        case RefusalReason::SoundFont:
            lines.push_back(
                "name a SoundFont file with --soundfont FILE (.sf2 or .sf3), or install a General MIDI "
                "SoundFont such as fluid-soundfont-gm (sudo apt install fluid-soundfont-gm)");
            break;
        case RefusalReason::OutputFolder:
            lines.push_back("name an existing folder with -o DIR, or write beside each source with --same-folder");
            break;
        default: break;
    }
    return lines;
}

}  // namespace quavrel::cli
