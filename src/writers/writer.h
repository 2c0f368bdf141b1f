// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The writer interface: one writer per output file. Create makes the file, Write appends
// PCM described by the format the writer was created with, and Finish (run by the
// destructor when nobody called it) completes the file exactly once.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include <span>

#include "settings/store/config.h"
#include "writers/format_options.h"
#include "writers/message_sink.h"
#include "platform/audio/pcm_format.h"
#include "writers/wma_formats.h"

namespace quavrel {

// Raised by Create when the writer cannot exist (file not creatable, encoder missing...).
class WriterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Everything a writer reads at creation. `format` is this file's OutputFormat; it does not
// change while the writer exists. `messages` may be null (nobody to show a box to).
// `wmaFormats` is the WMA catalogue's format list the front end built at start-up (empty
// when it built none): `wmaformat` indexes it.
struct WriterEnv {
    const TConfig& config;
    WAVEFORMATEX format;
    MessageSink* messages = nullptr;
    WMAFormatList wmaFormats = {};
};

class Twriter {
public:
    virtual ~Twriter() = default;
    // Appends `count` bytes (whole frames). False when the encoder or the file write failed;
    // the file is then "Failed!" and removed by the caller.
    virtual bool Write(const std::uint8_t* buffer, std::size_t count) = 0;
    // Flushes the encoder, writes trailers and closes the file. Idempotent; false on failure.
    // Every concrete destructor calls it, so a writer always finishes its file once.
    virtual bool Finish() = 0;
    // The file Create made (after the extension change).
    virtual std::string GetFileName() const = 0;
    // Why the last Write or Finish failed, when the writer can say more than that it did.
    virtual std::string ErrorText() const { return {}; }
};

using WriterFactory = std::unique_ptr<Twriter> (*)(const std::string& path, const WriterEnv& env);

// The PCM a writer takes: starts as the source's and each format replaces what it fixes.
struct PcmShape {
    int tag = 0;
    int rate = 0;
    int channels = 0;
    int bits = 0;
};

// One output format: its row in WriterClasses, defined beside its writer (the writer's
// static `Class`). Everything that lists formats reads these rows: the extensions and
// file-dialog filters, the format box and "Also write", the settings pages, the
// converter's options and their help, the PCM each writer receives, the encoder pipeline.

struct WriterClass {
    const char* name;       // class name, e.g. "WAVwriter"
    const char* extension;  // the extension the writer forces, without the dot
    const char* filter;     // the save dialog's filter, "description|pattern"
    const char* boxText;    // the main window's format box: "MP3 - Lame MP3 Encoder" (translated there)
    const char* shortName;  // settings navigation and "Also write": "MP3", "OPUS"
    const char* cliSection; // the converter's --help section: "Ogg Vorbis"
    WriterFactory Create;
    // Replaces in `pcm` what the settings fix for this format (rate, channels, width...).
    void (*shapePcm)(const TConfig& config, WMAFormatList wmaFormats, PcmShape& pcm);
    // Whether the encoder costs enough to run on a thread of its own; null: never.
    bool (*costlyEncoder)(const TConfig& config) = nullptr;
    // A lossy encoder can change the level of what it encodes (LAME at 128 kbit/s decodes
    // about 0.45 dB quieter than its input): such a file's loudness is measured decoded.
    bool lossy = false;
    // Why these settings cannot make a file at `rate` (the rendering's rate for this
    // format); empty when they can. Null: every combination works.
    std::string (*settingsProblem)(const TConfig& config, int rate) = nullptr;
    // The format's options, in page and help order.
    std::span<const FormatOption> options = {};
    // The settings page is written by hand (its options still feed the command line).
    bool ownPage = false;
    // A line under the generic page's left column.
    const char* pageNote = nullptr;
};

// One row per output format, indexed by `codec` (0 MP3 .. 6 APE, 7 Opus, 8 M4A).
extern const std::array<const WriterClass*, fmtCount> WriterClasses;

// The row of `codec`, held inside the table so that a hand-edited index reads no further.
const WriterClass& WriterClassOf(int codec);

// Looks up WriterClasses at env.config.codec (clamped) and creates the writer for `path`.
std::unique_ptr<Twriter> CreateWriter(const std::string& path, const WriterEnv& env);

// The file CreateWriter makes for `path` with this configuration's format.
std::string WriterFileName(const std::string& path, const TConfig& config);

// `path` with the extension of its last component (from its last dot) replaced by
// "." + ext; a name without a dot gets it appended.
std::string ReplaceExtension(const std::string& path, const std::string& ext);

}  // namespace quavrel
