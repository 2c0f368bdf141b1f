// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Xing "Info" frame with a LAME tag for a constant-bitrate MP3 whose own frames are too
// small to hold one (32 kbit/s at 44100 Hz, 16 kbit/s at 8000 Hz): LAME leaves it out
// then, and without it a decoder cannot remove the encoder delay and padding, and a player
// cannot know the length. The frame takes the header of the stream's first audio frame
// with a bit rate large enough for the tag, as LAME does for VBR streams.
#include <array>
#include <cstdint>
#include <vector>

namespace quavrel {

// Lowest and highest Layer III bit rate (kbit/s) of the MPEG version that `rate` Hz
// belongs to: MPEG-1 32..320, MPEG-2 8..160, MPEG-2.5 8..64.
struct Mp3BitRateRange {
    int lowest = 0;
    int highest = 0;
};
Mp3BitRateRange Mp3BitRatesAt(int rate);

// Whether LAME can hold its own Info frame in one frame of this constant-rate stream.
bool LameInfoFrameFits(int rate, int kbps, int channels);

// The bytes of the stream that the Info frame describes.
struct Mp3StreamFacts {
    std::array<std::uint8_t, 4> firstHeader{};  // header of the first audio frame
    std::uint32_t audioFrames = 0;
    std::uint32_t streamBytes = 0;  // the whole stream, this frame included
    int encoderDelay = 0;           // samples the encoder put in front
    int padding = 0;                // samples it added at the end
    int lowpassHz = 0;
    int kbps = 0;
};

// The size the frame will have at `rate` Hz (known before the stream is encoded).
std::size_t Mp3InfoFrameSize(int rate);

// The finished frame, Mp3InfoFrameSize bytes long.
std::vector<std::uint8_t> BuildMp3InfoFrame(int rate, const Mp3StreamFacts& facts);

}  // namespace quavrel
