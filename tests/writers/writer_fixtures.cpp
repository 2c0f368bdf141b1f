// SPDX-License-Identifier: GPL-3.0-or-later
#include "writer_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <sstream>

#include "support/temp_dir.h"
#include "writers/writer.h"

namespace quavrel::test {

WAVEFORMATEX PcmFormat(int rate, int channels, int bits) {
    WAVEFORMATEX f;
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = static_cast<std::uint16_t>(channels);
    f.nSamplesPerSec = static_cast<std::uint32_t>(rate);
    f.wBitsPerSample = static_cast<std::uint16_t>(bits);
    f.nBlockAlign = static_cast<std::uint16_t>(channels * bits / 8);
    f.nAvgBytesPerSec = f.nSamplesPerSec * f.nBlockAlign;
    return f;
}

WAVEFORMATEX FloatFormat(int rate, int channels) {
    WAVEFORMATEX f = PcmFormat(rate, channels, 32);
    f.wFormatTag = WAVE_FORMAT_IEEE_FLOAT;
    return f;
}

std::vector<std::uint8_t> SinePcm(const WAVEFORMATEX& f, double seconds, bool noise) {
    const auto frames = static_cast<std::size_t>(std::llround(seconds * f.nSamplesPerSec));
    const int bytes = f.wBitsPerSample / 8;
    std::vector<std::uint8_t> pcm(frames * f.nBlockAlign);
    std::mt19937 random(1234);
    std::uniform_real_distribution<double> white(-0.25, 0.25);
    std::uint8_t* out = pcm.data();
    for (std::size_t i = 0; i < frames; ++i) {
        for (int c = 0; c < f.nChannels; ++c, out += bytes) {
            const double hz = c == 0 ? 440.0 : 660.0;
            double v = 0.5 * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / f.nSamplesPerSec);
            if (noise) v += white(random);
            if (f.wFormatTag == WAVE_FORMAT_IEEE_FLOAT) {
                const float s = static_cast<float>(v);
                std::memcpy(out, &s, 4);
            } else {
                const auto s = static_cast<std::int32_t>(std::lround(v * ((1 << (f.wBitsPerSample - 1)) - 1)));
                for (int b = 0; b < bytes; ++b) out[b] = static_cast<std::uint8_t>(s >> (8 * b));
            }
        }
    }
    return pcm;
}

EncodeResult Encode(const TConfig& config, const WAVEFORMATEX& format, const std::vector<std::uint8_t>& pcm,
                    const std::string& path, std::size_t blockBytes, MessageSink* messages) {
    EncodeResult r;
    auto writer = CreateWriter(path, WriterEnv{config, format, messages});
    r.fileName = writer->GetFileName();
    // Like the pipeline's blocks: whole frames.
    const std::size_t block = std::max<std::size_t>(blockBytes - blockBytes % format.nBlockAlign, format.nBlockAlign);
    for (std::size_t at = 0; at < pcm.size(); at += block)
        if (!writer->Write(pcm.data() + at, std::min(block, pcm.size() - at))) r.written = false;
    r.finished = writer->Finish();
    return r;
}

ProbedStream Probe(const std::string& path) {
    std::string out;
    const int rc = RunProgram({"ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries",
                               "stream=codec_name,sample_rate,channels:format=duration", "-of",
                               "default=noprint_wrappers=1", path},
                              &out);
    EXPECT_EQ(rc, 0) << "ffprobe failed on " << path;
    ProbedStream s;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "codec_name") s.codec = value;
        else if (key == "sample_rate") s.sampleRate = std::atoi(value.c_str());
        else if (key == "channels") s.channels = std::atoi(value.c_str());
        else if (key == "duration") s.duration = std::atof(value.c_str());
    }
    return s;
}

std::string ProbeEntry(const std::string& path, const std::string& section, const std::string& key) {
    std::string out;
    const int rc = RunProgram({"ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries", section + "=" + key,
                               "-of", "default=noprint_wrappers=1:nokey=1", path},
                              &out);
    EXPECT_EQ(rc, 0) << "ffprobe failed on " << path;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

std::string Decode(const std::string& path, const std::string& sampleFormat) {
    std::string out;
    const int rc = RunProgram({"ffmpeg", "-v", "error", "-nostdin", "-i", path, "-f", sampleFormat, "-"}, &out);
    EXPECT_EQ(rc, 0) << "ffmpeg could not decode " << path;
    return out;
}

TConfig ConfigFor(int codec) {
    TConfig c;
    c.codec = codec;
    return c;
}

}  // namespace quavrel::test
