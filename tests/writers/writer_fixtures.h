// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fixtures for the writer tests: synthetic PCM, a writer driven block by block the way the
// render pipeline drives it, a recorder for message boxes, and the outside decoders
// (ffprobe, ffmpeg) that judge the files.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "settings/store/config.h"
#include "support/recording_sink.h"
#include "writers/message_sink.h"
#include "platform/audio/pcm_format.h"

namespace quavrel::test {

WAVEFORMATEX PcmFormat(int rate, int channels, int bits);
WAVEFORMATEX FloatFormat(int rate, int channels);

// `seconds` of a 440 Hz sine (a 660 Hz one on the right) at half scale in `format`
// (16- or 24-bit integer, or 32-bit float). With `noise` a quarter-scale white noise is
// mixed in, which makes the encoders work for their bits.
std::vector<std::uint8_t> SinePcm(const WAVEFORMATEX& format, double seconds, bool noise = false);

struct EncodeResult {
    std::string fileName;  // what GetFileName answered
    bool written = true;   // every Write succeeded
    bool finished = true;  // Finish succeeded
};

// Creates the writer of `config.codec` for `path` and feeds `pcm` in blocks of `blockBytes`
// (the pipeline's 8192 by default) cut down to whole frames, then finishes it.
EncodeResult Encode(const TConfig& config, const WAVEFORMATEX& format, const std::vector<std::uint8_t>& pcm,
                    const std::string& path, std::size_t blockBytes = 8192, MessageSink* messages = nullptr);

// What ffprobe says of the first audio stream.
struct ProbedStream {
    std::string codec;
    int sampleRate = 0;
    int channels = 0;
    double duration = 0;  // seconds, from the container
};
ProbedStream Probe(const std::string& path);
// One value ffprobe shows of the first audio stream or the container, e.g.
// ProbeEntry(path, "stream", "profile") or ProbeEntry(path, "format", "bit_rate").
std::string ProbeEntry(const std::string& path, const std::string& section, const std::string& key);

// The whole file decoded by ffmpeg to interleaved little-endian PCM in its own rate and
// channels; `sampleFormat` is ffmpeg's raw format name ("s16le", "s24le").
std::string Decode(const std::string& path, const std::string& sampleFormat = "s16le");

// A config that selects `codec`, everything else at its default.
TConfig ConfigFor(int codec);

}  // namespace quavrel::test
