// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads MPEG audio Layer III frame headers straight from the file bytes: what the encoder
// really wrote (channel mode, bit rate, flag bits), independent of any decoder's summary.
#include <string>
#include <vector>

namespace quavrel::test {

struct Mp3Frame {
    int version = 0;     // 10 MPEG-1, 20 MPEG-2, 25 MPEG-2.5
    int bitRate = 0;     // kbit/s
    int sampleRate = 0;  // Hz
    int mode = 0;        // 0 stereo, 1 joint stereo, 2 dual channel, 3 mono
    bool crc = false, privateBit = false, copyright = false, original = false;
    std::size_t offset = 0, length = 0;
};

// Every frame from the first byte to the last. Fails the test (and returns what it has)
// when the bytes are not back-to-back Layer III frames: a tag or junk would show here.
std::vector<Mp3Frame> ReadMp3Frames(const std::string& bytes);

}  // namespace quavrel::test
