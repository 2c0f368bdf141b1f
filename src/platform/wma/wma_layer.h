// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The WMA layer: what the codec catalogue and the WMA writer need of a WMA encoder.
// `CodecInfo` counts and names the audio codecs and describes each codec's formats;
// `Output` writes one audio stream of a chosen format into a file. The production
// layer sits on libavcodec/libavformat (ffmpeg_wma_layer.h); tests plug in fakes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace quavrel::wma {

// The wave format of one WMA format: the PCM the encoder takes (rate, channels, bits)
// and what the compressed stream declares (tag, byte rate, block size).
struct WaveFormat {
    int formatTag = 0;
    int channels = 0;
    int samplesPerSec = 0;
    int avgBytesPerSec = 0;
    int blockAlign = 0;
    int bitsPerSample = 0;
};

// One format of a codec as the layer describes it to users and to the writer.
struct FormatDesc {
    std::string description;  // e.g. "128 kbps, 44 kHz, stereo CBR"
    std::int32_t bitrate = 0; // bit/s
    WaveFormat wave;
};

// Everything an Output needs to set up its one audio stream.
struct StreamProfile {
    int codecIndex = -1;
    FormatDesc format;
    bool vbr = false;
};

// One session of codec enumeration. Holds its own variable-bit-rate switch per codec,
// so two sessions (the catalogue on the main thread, a writer on the batch thread)
// never disturb each other.
class CodecInfo {
public:
    virtual ~CodecInfo() = default;
    virtual int CodecCount() = 0;
    virtual std::string CodecName(int codec) = 0;
    // Switches the format enumeration of `codec` between constant and variable bit rate.
    // False when the codec has no such mode; the enumeration then stays as it was.
    virtual bool SetVBREnumeration(int codec, bool enabled) = 0;
    // Formats of `codec` in the enumeration mode currently set.
    virtual int FormatCount(int codec) = 0;
    virtual std::optional<FormatDesc> Format(int codec, int index) = 0;
    // Marks the stream of `profile` as variable-bit-rate; false when its codec cannot.
    virtual bool SetStreamVBR(StreamProfile& profile) = 0;
};

// Writes one audio stream into one file. The calls come in this order: SetProfile,
// SetOutputFileName, BeginWriting, WriteSample..., EndWriting. Every call that fails
// says why in `reason`.
class Output {
public:
    virtual ~Output() = default;
    virtual bool SetProfile(const StreamProfile& profile, std::string& reason) = 0;
    // Creates (or truncates) the file; the name is used exactly as given, any length.
    virtual bool SetOutputFileName(const std::string& path, std::string& reason) = 0;
    virtual bool BeginWriting(std::string& reason) = 0;
    // Integer PCM in the profile's wave format, whole frames, in presentation order;
    // `time` is the block's start in units of 100 ns.
    virtual bool WriteSample(const std::uint8_t* data, std::size_t bytes, std::int64_t time,
                             std::string& reason) = 0;
    // Flushes the encoder, completes and closes the file. Runs once; later calls answer
    // the first result.
    virtual bool EndWriting(std::string& reason) = 0;
};

class Layer {
public:
    virtual ~Layer() = default;
    // Whether the encoders and the container writer are there at all.
    virtual bool Available() = 0;
    // A fresh enumeration session; null when the layer is not available.
    virtual std::unique_ptr<CodecInfo> CreateCodecInfo() = 0;
    // A fresh writer; null when the layer is not available.
    virtual std::unique_ptr<Output> CreateWriter() = 0;
};

// The layer over the linked FFmpeg libraries, shared by the whole process.
Layer& DefaultLayer();

}  // namespace quavrel::wma
