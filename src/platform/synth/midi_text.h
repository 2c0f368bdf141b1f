#pragma once
// Text found in MIDI files (names, copyright, lyrics, RIFF INFO) turned into UTF-8.
// Nothing in the file says how its text is encoded: valid UTF-8 is kept as it is, and
// anything else is read as Windows-1252, which is what the tools that wrote most such
// files used. Control characters are dropped so that no tag carries them.
#include <string>
#include <string_view>

namespace quavrel {

enum class LineBreaks { Drop, Keep };

// `raw` as UTF-8. With LineBreaks::Keep, CR, LF and CR LF each become one "\n" (lyrics use
// them to end lines); otherwise they are dropped like every other control character. A tab
// becomes a blank.
std::string DecodeMidiText(std::string_view raw, LineBreaks breaks = LineBreaks::Drop);

// `text` without blanks (spaces, tabs, line breaks) at either end.
std::string TrimBlanks(std::string_view text);

// True when `text` is strict UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool IsValidUtf8(std::string_view text);

}  // namespace quavrel
