// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text found in MIDI files (names, copyright, lyrics, RIFF INFO) turned into UTF-8.
// Nothing in the file says how its text is encoded: valid UTF-8 is kept as it is; anything
// else is read as Shift-JIS (CP932, what Japanese tools wrote) where its bytes decode
// cleanly as such and look Japanese, and as Windows-1252 (what the tools that wrote most
// other files used) otherwise. The `textencoding` setting can name one encoding instead.
// Control characters are dropped so that no tag carries them.
#include <optional>
#include <string>
#include <string_view>

namespace quavrel {

enum class LineBreaks { Drop, Keep };

// The `textencoding` setting: 0 auto, 1 UTF-8, 2 Windows-1252, 3 Shift-JIS. A text that is
// not valid UTF-8 or Shift-JIS where that was named falls back to the automatic choice;
// Windows-1252 takes every text.
enum class TextEncoding { Auto = 0, Utf8, Windows1252, ShiftJis };
TextEncoding TextEncodingOf(int setting);

// `raw` as UTF-8, read in `encoding`. With LineBreaks::Keep, CR, LF and CR LF each become one "\n" (lyrics use
// them to end lines); otherwise they are dropped like every other control character. A tab
// becomes a blank.
std::string DecodeMidiText(std::string_view raw, LineBreaks breaks = LineBreaks::Drop,
                           TextEncoding encoding = TextEncoding::Auto);

// A name or title (a track's name, a tag's text): `raw` decoded on one line, without blanks
// at its ends. Tags, stem names and their manifest all take names through it, so that they agree.
std::string DecodeMidiName(std::string_view raw, TextEncoding encoding);

// `raw` as UTF-8 when it is Shift-JIS (CP932) with its lead and trail bytes in their ranges;
// nothing otherwise. With `mustLookJapanese`, only when it also holds kana, Japanese
// punctuation or full-width forms, or two double-byte characters not glued to Latin
// letters (the auto choice: Windows-1252 text such as "Clément" or "Don’t" also forms valid
// byte pairs, but single ones between letters).
std::optional<std::string> DecodeShiftJis(std::string_view raw, bool mustLookJapanese);

// `text` without blanks (spaces, tabs, line breaks) at either end.
std::string TrimBlanks(std::string_view text);

// True when `text` is strict UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool IsValidUtf8(std::string_view text);

}  // namespace quavrel
