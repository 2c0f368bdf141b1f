// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/rehearsal/rehearsal_parts.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "engine/stems/gm_names.h"
#include "engine/stems/stem_plan.h"

namespace quavrel {

namespace {

std::string Trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const auto at = text.find(separator, start);
        if (std::string piece = Trimmed(text.substr(start, at - start)); !piece.empty()) pieces.push_back(piece);
        if (at == std::string::npos) return pieces;
        start = at + 1;
    }
}

// Glob match of lower-cased `name` against lower-cased `pattern` (* any run, ? one byte).
bool Glob(const std::string& pattern, const std::string& name) {
    std::size_t p = 0, n = 0, star = std::string::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (star != std::string::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

bool NameMatches(const std::string& selector, const std::string& name) {
    if (name.empty()) return false;
    const std::string pattern = Lower(selector), lower = Lower(name);
    if (pattern.find_first_of("*?") != std::string::npos) return Glob(pattern, lower);
    if (lower.rfind(pattern, 0) != 0) return false;
    return lower.size() == pattern.size() || !std::isalnum(static_cast<unsigned char>(lower[pattern.size()]));
}

std::optional<int> Number(const std::string& text) {
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

// "channel:10" -> {"channel", "10"}; a plain name has no kind.
std::pair<std::string, std::string> KindOf(const std::string& selector) {
    const auto colon = selector.find(':');
    if (colon == std::string::npos) return {"", selector};
    const std::string kind = Lower(Trimmed(selector.substr(0, colon)));
    if (kind != "channel" && kind != "stem" && kind != "family") return {"", selector};
    return {kind, Trimmed(selector.substr(colon + 1))};
}

bool Selects(const std::string& selector, const StemPart& stem, std::size_t index) {
    const auto [kind, value] = KindOf(selector);
    if (kind == "channel") return Number(value) == stem.channel + 1;
    if (kind == "stem") return Number(value) == static_cast<int>(index + 1);
    if (kind == "family")
        return Lower(value) == Lower(stem.isDrum ? DrumsFamily : GmFamilyName(stem.program));
    if (std::any_of(stem.trackNames.begin(), stem.trackNames.end(),
                    [&](const std::string& track) { return NameMatches(value, track); }))
        return true;
    return NameMatches(value, stem.title);
}

}  // namespace

std::vector<std::vector<std::string>> SplitRehearsalParts(const std::string& setting) {
    std::vector<std::vector<std::string>> parts;
    for (const std::string& part : Split(setting, ';'))
        if (auto selectors = Split(part, ','); !selectors.empty()) parts.push_back(std::move(selectors));
    return parts;
}

std::string RehearsalSelectorProblem(const std::string& selector) {
    const auto [kind, value] = KindOf(selector);
    if (value.empty()) return "\"" + selector + "\" names nothing";
    if (kind == "channel" && (!Number(value) || *Number(value) < 1 || *Number(value) > 64))
        return "\"" + selector + "\": a channel is a number from 1 to 64";
    if (kind == "stem" && (!Number(value) || *Number(value) < 1))
        return "\"" + selector + "\": a stem is a number from 1";
    if (kind == "family") {
        bool known = Lower(value) == Lower(DrumsFamily);
        for (int program = 0; program < 128 && !known; program += 8) known = Lower(value) == Lower(GmFamilyName(program));
        if (!known) return "\"" + selector + "\" is no General MIDI family (Piano, Organ, Guitar, Bass, Strings, Ensemble, ...)";
    }
    return {};
}

RehearsalPart MatchRehearsalPart(const std::vector<std::string>& selectors, const std::vector<StemPart>& stems) {
    RehearsalPart part;
    for (const std::string& s : selectors) part.label += (part.label.empty() ? "" : " + ") + s;
    for (std::size_t i = 0; i < stems.size(); ++i) {
        if (stems[i].isEffects) continue;
        if (std::any_of(selectors.begin(), selectors.end(), [&](const std::string& s) { return Selects(s, stems[i], i); }))
            part.stems.push_back(i);
    }
    return part;
}

std::vector<RehearsalPart> EveryStemAPart(const std::vector<StemPart>& stems) {
    std::vector<RehearsalPart> parts;
    for (std::size_t i = 0; i < stems.size(); ++i) {
        if (stems[i].isEffects) continue;
        std::string label;
        for (const std::string& track : stems[i].trackNames)
            if (!track.empty()) {
                label = track;
                break;
            }
        parts.push_back({label.empty() ? stems[i].title : label, {i}});
    }
    // Two stems of one track (its instruments): their numbered titles tell them apart.
    std::vector<bool> shared(parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i)
        shared[i] = std::count_if(parts.begin(), parts.end(), [&](const RehearsalPart& p) { return p.label == parts[i].label; }) > 1;
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (shared[i]) parts[i].label = stems[parts[i].stems.front()].fileStem;
    return parts;
}

std::string ListStems(const std::vector<StemPart>& stems) {
    std::string list;
    for (const StemPart& stem : stems)
        if (!stem.isEffects) list += (list.empty() ? "" : ", ") + stem.fileStem;
    return list;
}

}  // namespace quavrel
