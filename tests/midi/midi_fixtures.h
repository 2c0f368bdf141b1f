// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers shared by the MIDI source tests: the tiny test SoundFont loaded as the default
// font, fixture files in a temp folder, and whole renders as sample vectors.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/audio_engine.h"
#include "engine/midi_reader.h"
#include "platform/dsp/sample_converter.h"
#include "support/midi_writer.h"
#include "support/sf2_writer.h"
#include "support/temp_dir.h"

namespace quavrel::test {

// Each test starts with the test SoundFont as the default font at volume 1.0.
class MidiSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        fontPath_ = dir_.file("test.sf2");
        WriteFileBytes(fontPath_, MakeSoundFont());
        ASSERT_TRUE(LoadSoundFont(fontPath_)) << SoundFontError();
    }
    void TearDown() override { FreeAudio(); }

    std::string write(const std::string& name, const std::string& bytes) {
        const std::string path = dir_.file(name);
        WriteFileBytes(path, bytes);
        return path;
    }

    TempDir dir_;
    std::string fontPath_;
};

// Every sample of a render stream, read block by block to the end, as 16-bit samples.
inline std::vector<std::int16_t> RenderAll(TMIDIReader& reader) {
    std::vector<std::int16_t> out;
    std::vector<float> block;
    const std::uint8_t* data = nullptr;
    std::size_t bytes = 0;
    while (!reader.ReadBlock(data, bytes)) {
        block.resize(bytes / sizeof(float));
        if (bytes) std::memcpy(block.data(), data, bytes);
        const std::size_t at = out.size();
        out.resize(at + block.size());
        FloatToInt16(block.data(), out.data() + at, block.size());
    }
    return out;
}

inline std::vector<std::int16_t> RenderMidi(const std::string& path, int rate = 44100, bool effects = false) {
    TMIDIReader reader(path, rate, effects);
    EXPECT_TRUE(reader.Opened()) << path << ": " << reader.ErrorText();
    return RenderAll(reader);
}

inline int Peak(const std::vector<std::int16_t>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    int peak = 0;
    for (std::size_t i = from; i < std::min(to, s.size()); ++i) peak = std::max(peak, std::abs(int{s[i]}));
    return peak;
}

// Index of the first frame whose left or right sample is not 0; -1 for silence.
inline long FirstSoundFrame(const std::vector<std::int16_t>& s) {
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i] != 0) return static_cast<long>(i / 2);
    return -1;
}

// Sign changes of the left channel in frames [from, to): twice the frequency x seconds.
inline int ZeroCrossings(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
    int count = 0;
    for (std::size_t f = from + 1; f < to && 2 * f < s.size(); ++f)
        if ((s[2 * f] >= 0) != (s[2 * (f - 1)] >= 0)) ++count;
    return count;
}

}  // namespace quavrel::test
