// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The fixture of the sound-quality tests: the test SoundFont, the pieces of sound_pieces.h
// written as files, one conversion at a time through RenderFile, and what FFmpeg decodes
// and measures from the results.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/audio_engine.h"
#include "engine/batch_host.h"
#include "engine/render_file.h"
#include "engine/sound_pieces.h"
#include "support/sf2_writer.h"
#include "support/temp_dir.h"

namespace quavrel::test {

// Records the file percentages posted; sets `cancel` once they reach `cancelAt` (> 0).
class PercentHost : public BatchHost {
public:
    void postProgress(int filePercent, int) override {
        percents.push_back(filePercent);
        if (cancelAt > 0 && filePercent >= cancelAt && cancel) *cancel = true;
    }
    void showMessage(const std::string&, const std::string&) override {}
    std::vector<int> percents;
    int cancelAt = 0;
    std::atomic<bool>* cancel = nullptr;
};

// The samples FFmpeg decodes from `path`, as 16-bit integers or floats.
template <typename T>
std::vector<T> Decode(const std::string& path) {
    const std::string format = std::is_same_v<T, float> ? "f32le" : "s16le";
    std::string bytes;
    EXPECT_EQ(RunProgram({"ffmpeg", "-v", "error", "-i", path, "-f", format, "-"}, &bytes), 0) << path;
    std::vector<T> samples(bytes.size() / sizeof(T));
    if (!samples.empty()) std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(T));
    return samples;
}

struct R128 {
    double integrated;  // LUFS
    double truePeak;    // dBTP
};

// FFmpeg's ebur128 filter on a file.
inline R128 Measure(const std::string& path) {
    std::string text;
    EXPECT_EQ(RunProgram({"ffmpeg", "-hide_banner", "-nostats", "-i", path, "-af", "ebur128=peak=true", "-f", "null", "-"},
                         &text, true),
              0);
    const auto summary = text.rfind("Summary:");
    if (summary == std::string::npos) {
        ADD_FAILURE() << text;
        return {0.0, 0.0};
    }
    return {std::stod(text.substr(text.find("I:", summary) + 2)), std::stod(text.substr(text.find("Peak:", summary) + 5))};
}

class SoundTest : public ::testing::Test {
public:
    void SetUp() override {
        WriteFileBytes(dir.file("test.sf2"), MakeSoundFont());
        InitAudio(dir.file("test.sf2"));
        ASSERT_TRUE(SoundFontLoaded());
        WriteFileBytes(dir.file("quiet.mid"), QuietPiece());
        WriteFileBytes(dir.file("loud.mid"), LoudPiece());
        cfg.codec = fmtWAV;
        host.cancel = &cancel;
    }
    void TearDown() override { FreeAudio(); }

    RenderJob Render(const std::string& source, const std::string& output) {
        RenderJob job;
        job.outputPath = dir.file(output);
        RenderContext ctx{cfg, host, cancel, buffer};
        RenderFile(job, ctx, dir.file(source), 1);
        return job;
    }

    TempDir dir;
    TConfig cfg;
    PercentHost host;
    std::atomic<bool> cancel{false};
    std::vector<std::uint8_t> buffer;
};

}  // namespace quavrel::test
