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

#include "settings/store/config.h"
#include "writers/message_sink.h"
#include "writers/wave_format.h"

namespace quavrel {

// Raised by Create when the writer cannot exist (file not creatable, encoder missing...).
class WriterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Everything a writer reads at creation. `format` is this file's OutputFormat; it does not
// change while the writer exists. `messages` may be null (nobody to show a box to).
struct WriterEnv {
    const TConfig& config;
    WAVEFORMATEX format;
    MessageSink* messages = nullptr;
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

struct WriterClass {
    const char* name;       // class name, e.g. "WAVwriter"
    const char* extension;  // the extension the writer forces, without the dot
    WriterFactory Create;
};

// One row per output format, indexed by `codec` (0 MP3 .. 6 APE, 7 Opus, 8 M4A).
extern const std::array<WriterClass, fmtCount> WriterClasses;

// Looks up WriterClasses at env.config.codec (clamped) and creates the writer for `path`.
std::unique_ptr<Twriter> CreateWriter(const std::string& path, const WriterEnv& env);

// `path` with the extension of its last component (from its last dot) replaced by
// "." + ext; a name without a dot gets it appended.
std::string ReplaceExtension(const std::string& path, const std::string& ext);

}  // namespace quavrel
