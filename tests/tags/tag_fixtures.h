// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fixtures for the tag tests: an RMID file with an INFO list, and a small karaoke song
// whose lyrics and their times are known.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/render_file.h"
#include "settings/store/config.h"

namespace quavrel::test {

// Converts `source` to `cfg.codec` in this process, as a batch does (the WMA catalogue
// started for WMA), writing `outputPath` with the format's extension; the finished job.
RenderJob RenderWithTags(TConfig cfg, const std::string& source, const std::string& outputPath);

// `smf` inside a RIFF RMID file with a LIST INFO chunk of (id, text) fields after the data.
std::string RmidWithInfo(const std::string& smf, const std::vector<std::pair<std::string, std::string>>& info);

// `smf` inside a RIFF RMID file whose INFO list holds the title "Covered" and `picture` as IPIC.
std::string RmidWithPicture(const std::string& smf, const std::string& picture);

// Runs tests/tags/read_pictures.py on `path`: {"pictures": [[mime, bytes], ...]} as JSON.
std::string MutagenPictures(const std::string& path);

// A format 1 karaoke file at 120 bpm, about 1.6 s long: track 0 named "@TTwinkle Twinkle"
// with a copyright, track 1 with "@K", "@V", "@L" (English), "@T" title and artist lines
// ("@I" when `withInfo`) and the karaoke text events, track 2 with the notes.
std::string KaraokeSong(bool withInfo = false);
inline constexpr const char* KaraokeTitle = "Twinkle Twinkle";
inline constexpr const char* KaraokeArtist = "Traditional";
inline constexpr const char* KaraokeCopyright = "(C) Quavrel tests";
inline constexpr const char* KaraokeLyricsText = "Twinkle\nlittle star\n\nHow I won\n";
// (ms, text) of every syllable; "\n" first where a line starts.
std::vector<std::pair<std::int64_t, std::string>> KaraokeTimedLyrics();

// Runs tests/tags/read_tags.py on `path` with the system Python, where Debian's python3-mutagen
// is installed; its JSON output.
std::string MutagenTags(const std::string& path);

}  // namespace quavrel::test
