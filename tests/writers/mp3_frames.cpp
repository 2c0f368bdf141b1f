// SPDX-License-Identifier: GPL-3.0-or-later
#include "mp3_frames.h"

#include <gtest/gtest.h>

namespace quavrel::test {

namespace {
constexpr int BitRatesV1[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, -1};
constexpr int BitRatesV2[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, -1};
constexpr int RatesV1[4] = {44100, 48000, 32000, -1};
}  // namespace

std::vector<Mp3Frame> ReadMp3Frames(const std::string& bytes) {
    std::vector<Mp3Frame> frames;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const auto* h = reinterpret_cast<const unsigned char*>(bytes.data() + at);
        if (bytes.size() - at < 4 || h[0] != 0xFF || (h[1] & 0xE0) != 0xE0 || ((h[1] >> 1) & 3) != 1) {
            ADD_FAILURE() << "no Layer III frame header at offset " << at << " of " << bytes.size();
            break;
        }
        Mp3Frame f;
        const int v = (h[1] >> 3) & 3;  // 0 MPEG-2.5, 2 MPEG-2, 3 MPEG-1
        f.version = v == 3 ? 10 : v == 2 ? 20 : 25;
        f.crc = (h[1] & 1) == 0;
        f.bitRate = (v == 3 ? BitRatesV1 : BitRatesV2)[h[2] >> 4];
        const int divisor = v == 3 ? 1 : v == 2 ? 2 : 4;
        f.sampleRate = RatesV1[(h[2] >> 2) & 3] / divisor;
        const int padding = (h[2] >> 1) & 1;
        f.privateBit = h[2] & 1;
        f.mode = h[3] >> 6;
        f.copyright = (h[3] >> 3) & 1;
        f.original = (h[3] >> 2) & 1;
        if (f.bitRate <= 0 || f.sampleRate <= 0) {
            ADD_FAILURE() << "invalid frame header at offset " << at;
            break;
        }
        f.offset = at;
        f.length = static_cast<std::size_t>((v == 3 ? 144 : 72) * f.bitRate * 1000 / f.sampleRate + padding);
        frames.push_back(f);
        at += f.length;
    }
    EXPECT_EQ(at, bytes.size()) << "the last frame is cut short";
    return frames;
}

}  // namespace quavrel::test
