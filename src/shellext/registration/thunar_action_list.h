// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Edits Thunar's list of custom actions (uca.xml) at the text level: our <action> elements are
// cut out or put in, and every other byte of the file stays as it was (other actions, comments,
// the DOCTYPE, formatting). Thunar itself writes a declaration that strict XML parsers refuse
// (`<?xml encoding="UTF-8" version="1.0"?>`), so this scanner is lenient there and strict about
// the element structure it relies on.
#include <string>
#include <vector>

namespace quavrel::shell {

// The element layout of an action list, as offsets into its text.
struct ThunarActionSpan {
    std::size_t begin = 0;  // the "<" of <action>
    std::size_t end = 0;    // just after the ">" of </action>
    std::string uniqueId;   // text of its <unique-id>, entities decoded; empty when none
};

struct ThunarListLayout {
    std::size_t rootOpenBegin = 0;
    std::size_t rootOpenEnd = 0;  // just after the root start tag
    bool rootSelfClosing = false;
    std::size_t rootCloseBegin = 0;  // the "<" of </actions>; unused when self-closing
    std::vector<ThunarActionSpan> actions;
};

// Throws RegistrationError (with `fileName` in the message) when the text is not an element
// <actions> with well-nested content.
ThunarListLayout ScanThunarActionList(const std::string& text, const std::string& fileName);

// The text without the actions whose unique-id starts with `idPrefix` (case ignored), each with
// its line's indentation and line break when it stands on lines of its own.
std::string WithoutThunarActions(const std::string& text, const std::string& idPrefix, const std::string& fileName);

// The text with `actions` (complete <action> elements, each ending with a newline) added as the
// last children of <actions>.
std::string WithThunarActionsAppended(const std::string& text, const std::string& actions, const std::string& fileName);

// A new list holding only `actions`.
std::string NewThunarActionList(const std::string& actions);

}  // namespace quavrel::shell
