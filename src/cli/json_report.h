// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// --report FILE: one JSON object per line and per file, written as each file ends, added to
// what the file holds already (a resubmitted share keeps the rows of its earlier run).
// "--report -" writes the lines to stdout.
#include <string>

#include "cli/file_result.h"

namespace quavrel::cli {

// `text` as a JSON string literal. Paths are bytes on Linux: bytes that are not UTF-8
// become U+FFFD so that the line stays valid JSON (JsonLine adds the real bytes).
std::string JsonString(const std::string& text);

// The version of the report's lines, in every line as "version": raised when a field
// changes its meaning or goes away (new fields keep it).
inline constexpr int ReportVersion = 1;

// Every field a line can have, for --help's neighbours: the manual page and the README.
struct ReportFieldHelp {
    const char* name;
    const char* meaning;
};
inline constexpr ReportFieldHelp ReportFields[] = {
    {"version", "the format of the line (1); a change of meaning or a field that goes away raises it"},
    {"source", "the MIDI file (absolute path)"},
    {"output", "the output file written, kept or meant (empty when the file failed before it had one)"},
    {"status", "the status text: \"Done!\", \"Failed!\", \"Canceled\" or \"Up to date\""},
    {"outcome", "the same for programs: \"done\", \"failed\", \"cancelled\" (the run was stopped before or while it converted), \"kept\" (its "
                "output existed and was left alone) or \"up-to-date\" (--update)"},
    {"seconds", "the time the file took"},
    {"error", "why it failed or was canceled; empty when it converted, and for a kept file"},
    {"warning", "what was wrong with a file that converted anyway (a damaged file, a numbered name)"},
    {"reason", "why --update converted it again (\"source changed\", ...)"},
    {"length", "for a rendered file: its length in seconds as rendered"},
    {"soundfont", "for a rendered file: the run's SoundFont file (links resolved)"},
    {"soundfont_name", "the name that SoundFont gives itself"},
    {"soundfonts", "the SoundFonts it played with, the one on top first"},
    {"notes", "what the rendering noted: its loop, ignored loop marks, presets the fonts lack"},
    {"problems", "what the note audit found wrong: notes that did not sound and why, stolen voices, missing presets, silent, stuck or noise-like stems (warnings: the file converts)"},
    {"manifest", "with --stems: the manifest.json of its stems"},
    {"rehearsal", "with --rehearsal-set: the files of its rehearsal mixes, in part and format order"},
    {"source_bytes", "a source name that is not UTF-8 (shown with U+FFFD in source): its real bytes in base64"},
    {"output_bytes", "the same for output"},
};

// The machine-readable end of a file: "done", "failed", "cancelled", "kept" (its output
// existed and was left alone) or "up-to-date".
std::string OutcomeOf(const FileResult& result);

// {"version":1,"source":...,"output":...,"status":...,"outcome":...,"seconds":...,"error":...},
// then "warning" when there is one, "soundfont" and "soundfont_name" (the run's font) for a
// rendered file, "manifest" for a file with stems, and
// "source_bytes"/"output_bytes" (base64 of the real bytes) for a name that is not UTF-8.
// A kept file's "error" is empty: keeping it was no error.
std::string JsonLine(const FileResult& result);

// Every write is checked: the first failure is kept with its cause.
class JsonReport {
public:
    JsonReport() = default;
    ~JsonReport();
    JsonReport(const JsonReport&) = delete;
    JsonReport& operator=(const JsonReport&) = delete;

    // False when the file cannot be created or opened (error() says why); "-" is stdout.
    bool open(const std::string& path);
    void write(const FileResult& result);
    // Closes the file; false when any write or the close failed.
    bool close();
    bool isOpen() const { return fd_ >= 0; }
    // Why the report is incomplete ("No space left on device"); empty when it is not.
    const std::string& error() const { return error_; }
    const std::string& path() const { return path_; }

private:
    void fail(int error);

    std::string path_;
    int fd_ = -1;
    std::string error_;
};

}  // namespace quavrel::cli
