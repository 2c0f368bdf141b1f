// SPDX-License-Identifier: GPL-3.0-or-later
#include "shellext/registration/thunar_action_list.h"

#include "shellext/registration/registration_error.h"

namespace quavrel::shell {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool IsNameChar(char c) {
    return !IsBlank(c) && c != '>' && c != '/' && c != '=' && c != '<' && c != '"' && c != '\'';
}

std::string DecodeEntities(const std::string& raw) {
    static const std::pair<const char*, char> kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string out;
    for (std::size_t i = 0; i < raw.size();) {
        bool replaced = false;
        if (raw[i] == '&') {
            for (const auto& [name, value] : kEntities) {
                const std::string entity = name;
                if (raw.compare(i, entity.size(), entity) == 0) {
                    out += value;
                    i += entity.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) out += raw[i++];
    }
    return out;
}

std::string Trimmed(const std::string& text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && IsBlank(text[first])) ++first;
    while (last > first && IsBlank(text[last - 1])) --last;
    return text.substr(first, last - first);
}

bool StartsWithIgnoringCase(const std::string& text, const std::string& prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(text[i]) != lower(prefix[i])) return false;
    }
    return true;
}

class Scanner {
public:
    Scanner(const std::string& text, const std::string& fileName) : text_(text), fileName_(fileName) {}

    ThunarListLayout Run() {
        std::size_t i = 0;
        // A UTF-8 byte-order mark may open the file.
        if (text_.compare(0, 3, "\xEF\xBB\xBF") == 0) i = 3;
        while (i < text_.size()) {
            if (text_[i] != '<') {
                i = Characters(i);
            } else if (text_.compare(i, 4, "<!--") == 0) {
                i = Past(i + 4, "-->");
            } else if (text_.compare(i, 9, "<![CDATA[") == 0) {
                const std::size_t end = Past(i + 9, "]]>");
                if (stack_.empty()) Fail("text outside the <actions> element");
                if (InUniqueId()) uniqueIdRaw_ += text_.substr(i + 9, end - 3 - (i + 9));
                i = end;
            } else if (text_.compare(i, 2, "<?") == 0) {
                i = Past(i + 2, "?>");
            } else if (text_.compare(i, 2, "<!") == 0) {
                if (!stack_.empty()) Fail("declaration inside an element");
                i = Declaration(i);
            } else if (text_.compare(i, 2, "</") == 0) {
                i = EndTag(i);
            } else {
                i = StartTag(i);
            }
        }
        if (!rootSeen_) Fail("no <actions> element");
        if (!stack_.empty()) Fail("<" + stack_.back() + "> is not closed");
        return layout_;
    }

private:
    [[noreturn]] void Fail(const std::string& what) const {
        throw RegistrationError(fileName_ + ": not a valid list of custom actions (" + what + "); left unchanged");
    }

    bool InUniqueId() const { return stack_.size() == 3 && stack_[1] == "action" && stack_[2] == "unique-id"; }

    std::size_t Past(std::size_t from, const char* terminator) const {
        const std::size_t at = text_.find(terminator, from);
        if (at == std::string::npos) Fail(std::string("missing \"") + terminator + "\"");
        return at + std::string(terminator).size();
    }

    std::size_t Characters(std::size_t i) {
        std::size_t next = text_.find('<', i);
        if (next == std::string::npos) next = text_.size();
        if (stack_.empty()) {
            for (std::size_t k = i; k < next; ++k) {
                if (!IsBlank(text_[k])) Fail("text outside the <actions> element");
            }
        } else if (InUniqueId()) {
            uniqueIdRaw_ += text_.substr(i, next - i);
        }
        return next;
    }

    // <!DOCTYPE ...> with an optional internal subset, whose quoted strings and comments may
    // hold ">" and "]".
    std::size_t Declaration(std::size_t i) const {
        int brackets = 0;
        for (std::size_t k = i + 2; k < text_.size(); ++k) {
            const char c = text_[k];
            if (c == '"' || c == '\'') {
                const std::size_t close = text_.find(c, k + 1);
                if (close == std::string::npos) break;
                k = close;
            } else if (text_.compare(k, 4, "<!--") == 0) {
                k = Past(k + 4, "-->") - 1;
            } else if (c == '[') {
                ++brackets;
            } else if (c == ']') {
                --brackets;
            } else if (c == '>' && brackets <= 0) {
                return k + 1;
            }
        }
        Fail("unterminated declaration");
    }

    std::size_t ReadName(std::size_t& k) const {
        const std::size_t start = k;
        while (k < text_.size() && IsNameChar(text_[k])) ++k;
        if (k == start) Fail("malformed tag");
        return start;
    }

    std::size_t StartTag(std::size_t i) {
        std::size_t k = i + 1;
        const std::size_t nameStart = ReadName(k);
        const std::string name = text_.substr(nameStart, k - nameStart);
        bool selfClosing = false;
        for (;;) {
            if (k >= text_.size()) Fail("unterminated <" + name + ">");
            const char c = text_[k];
            if (c == '"' || c == '\'') {
                const std::size_t close = text_.find(c, k + 1);
                if (close == std::string::npos) Fail("unterminated attribute in <" + name + ">");
                k = close + 1;
            } else if (c == '<') {
                Fail("malformed <" + name + ">");
            } else if (c == '>') {
                selfClosing = k > i && text_[k - 1] == '/';
                ++k;
                break;
            } else {
                ++k;
            }
        }
        if (stack_.empty()) {
            if (rootSeen_) Fail("more than one root element");
            if (name != "actions") Fail("the root element is <" + name + ">, not <actions>");
            rootSeen_ = true;
            layout_.rootOpenBegin = i;
            layout_.rootOpenEnd = k;
            layout_.rootSelfClosing = selfClosing;
            if (!selfClosing) stack_.push_back(name);
            return k;
        }
        if (stack_.size() == 1 && name == "action") {
            current_ = ThunarActionSpan{};
            current_.begin = i;
            uniqueIdRaw_.clear();
            if (selfClosing) {
                current_.end = k;
                layout_.actions.push_back(current_);
                return k;
            }
        }
        if (!selfClosing) stack_.push_back(name);
        return k;
    }

    std::size_t EndTag(std::size_t i) {
        std::size_t k = i + 2;
        const std::size_t nameStart = ReadName(k);
        const std::string name = text_.substr(nameStart, k - nameStart);
        while (k < text_.size() && IsBlank(text_[k])) ++k;
        if (k >= text_.size() || text_[k] != '>') Fail("malformed </" + name + ">");
        ++k;
        if (stack_.empty() || stack_.back() != name) Fail("</" + name + "> does not match");
        if (stack_.size() == 3 && InUniqueId()) current_.uniqueId = Trimmed(DecodeEntities(uniqueIdRaw_));
        if (stack_.size() == 2 && name == "action") {
            current_.end = k;
            layout_.actions.push_back(current_);
        }
        if (stack_.size() == 1) layout_.rootCloseBegin = i;
        stack_.pop_back();
        return k;
    }

    const std::string& text_;
    const std::string& fileName_;
    std::vector<std::string> stack_;
    bool rootSeen_ = false;
    ThunarListLayout layout_;
    ThunarActionSpan current_;
    std::string uniqueIdRaw_;
};

}  // namespace

ThunarListLayout ScanThunarActionList(const std::string& text, const std::string& fileName) {
    return Scanner(text, fileName).Run();
}

std::string WithoutThunarActions(const std::string& text, const std::string& idPrefix, const std::string& fileName) {
    const ThunarListLayout layout = ScanThunarActionList(text, fileName);
    std::string out = text;
    // From the last to the first, so that earlier offsets stay valid.
    for (auto it = layout.actions.rbegin(); it != layout.actions.rend(); ++it) {
        if (it->uniqueId.empty() || !StartsWithIgnoringCase(it->uniqueId, idPrefix)) continue;
        std::size_t begin = it->begin;
        std::size_t end = it->end;
        std::size_t lineStart = begin;
        while (lineStart > 0 && (out[lineStart - 1] == ' ' || out[lineStart - 1] == '\t')) --lineStart;
        if (lineStart == 0 || out[lineStart - 1] == '\n') begin = lineStart;
        while (end < out.size() && (out[end] == ' ' || out[end] == '\t')) ++end;
        if (end < out.size() && out[end] == '\r') ++end;
        if (end < out.size() && out[end] == '\n') ++end;
        out.erase(begin, end - begin);
    }
    return out;
}

std::string WithThunarActionsAppended(const std::string& text, const std::string& actions, const std::string& fileName) {
    const ThunarListLayout layout = ScanThunarActionList(text, fileName);
    std::string out = text;
    if (layout.rootSelfClosing) {
        std::string openTag = text.substr(layout.rootOpenBegin, layout.rootOpenEnd - layout.rootOpenBegin);
        openTag.erase(openTag.size() - 2);  // "/>"
        while (!openTag.empty() && IsBlank(openTag.back())) openTag.pop_back();
        out.replace(layout.rootOpenBegin, layout.rootOpenEnd - layout.rootOpenBegin,
                    openTag + ">\n" + actions + "</actions>");
        return out;
    }
    // Before the line of </actions> when it stands on a line of its own, else right before it.
    std::size_t at = layout.rootCloseBegin;
    std::size_t lineStart = at;
    while (lineStart > 0 && (out[lineStart - 1] == ' ' || out[lineStart - 1] == '\t')) --lineStart;
    if (lineStart > 0 && out[lineStart - 1] == '\n') at = lineStart;
    out.insert(at, actions);
    return out;
}

std::string NewThunarActionList(const std::string& actions) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n" + actions + "</actions>\n";
}

}  // namespace quavrel::shell
