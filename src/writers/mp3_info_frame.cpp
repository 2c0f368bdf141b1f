// SPDX-License-Identifier: GPL-3.0-or-later
#include "writers/mp3_info_frame.h"

#include <algorithm>
#include <cstring>

namespace quavrel {

namespace {

enum class Mpeg { V1, V2, V25 };

Mpeg VersionAt(int rate) { return rate >= 32000 ? Mpeg::V1 : rate >= 16000 ? Mpeg::V2 : Mpeg::V25; }

// The bit rate of the Info frame: big enough for side info, Xing header and LAME tag at
// every rate of its version (LAME's choice for the first frame of a VBR stream).
int InfoKbps(Mpeg v) { return v == Mpeg::V1 ? 128 : v == Mpeg::V2 ? 64 : 32; }

// The header's bit-rate index of `kbps` for the version.
int BitRateIndex(Mpeg v, int kbps) {
    static constexpr int v1[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static constexpr int v2[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    const int* table = v == Mpeg::V1 ? v1 : v2;
    return static_cast<int>(std::find(table, table + 15, kbps) - table);
}

std::size_t FrameBytes(Mpeg v, int kbps, int rate) {
    return static_cast<std::size_t>((v == Mpeg::V1 ? 144 : 72) * kbps * 1000 / rate);
}

// Side information in front of the Xing header: all zero in a frame that holds no audio.
std::size_t SideInfoBytes(Mpeg v, bool mono) {
    if (v == Mpeg::V1) return mono ? 17 : 32;
    return mono ? 9 : 17;
}

// Xing header (4 id + 4 flags + 4 frames + 4 bytes + 100 TOC + 4 quality) and LAME tag.
constexpr std::size_t XingBytes = 120;
constexpr std::size_t LameTagBytes = 36;

void PutBE32(std::uint8_t* at, std::uint32_t v) {
    at[0] = static_cast<std::uint8_t>(v >> 24);
    at[1] = static_cast<std::uint8_t>(v >> 16);
    at[2] = static_cast<std::uint8_t>(v >> 8);
    at[3] = static_cast<std::uint8_t>(v);
}

// CRC-16 with the polynomial 0x8005 (reflected, starting at 0), as the LAME tag's own CRC.
std::uint16_t Crc16(const std::uint8_t* data, std::size_t n) {
    std::uint16_t crc = 0;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
    }
    return crc;
}

}  // namespace

Mp3BitRateRange Mp3BitRatesAt(int rate) {
    switch (VersionAt(rate)) {
        case Mpeg::V1: return {32, 320};
        case Mpeg::V2: return {8, 160};
        default: return {8, 64};
    }
}

bool LameInfoFrameFits(int rate, int kbps, int channels) {
    const Mpeg v = VersionAt(rate);
    // LAME's own test: the frame holds the header, side info, Xing header and LAME tag.
    return FrameBytes(v, kbps, rate) >= 4 + SideInfoBytes(v, channels == 1) + XingBytes + LameTagBytes;
}

std::size_t Mp3InfoFrameSize(int rate) {
    const Mpeg v = VersionAt(rate);
    return FrameBytes(v, InfoKbps(v), rate);
}

std::vector<std::uint8_t> BuildMp3InfoFrame(int rate, const Mp3StreamFacts& facts) {
    const Mpeg v = VersionAt(rate);
    std::vector<std::uint8_t> frame(Mp3InfoFrameSize(rate), 0);
    std::uint8_t* p = frame.data();
    // The first frame's header with no CRC, the Info frame's bit rate and no padding slot;
    // mode extension cleared (the frame holds no audio).
    p[0] = facts.firstHeader[0];
    p[1] = static_cast<std::uint8_t>(facts.firstHeader[1] | 0x01);
    p[2] = static_cast<std::uint8_t>((BitRateIndex(v, InfoKbps(v)) << 4) | (facts.firstHeader[2] & 0x0D));
    p[3] = static_cast<std::uint8_t>(facts.firstHeader[3] & 0xCF);
    const bool mono = (p[3] >> 6) == 3;
    std::size_t at = 4 + SideInfoBytes(v, mono);

    std::memcpy(p + at, "Info", 4);
    PutBE32(p + at + 4, 0x0F);  // frames, bytes, TOC and quality present
    PutBE32(p + at + 8, facts.audioFrames);
    PutBE32(p + at + 12, facts.streamBytes);
    // A constant bit rate makes the seek table a straight line.
    for (int i = 0; i < 100; ++i) p[at + 16 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 256 / 100);
    PutBE32(p + at + 116, 0);
    at += XingBytes;

    std::uint8_t* tag = p + at;
    std::memcpy(tag, "LAME3.100", 9);
    tag[9] = 0x01;  // tag revision 0, constant bit rate
    tag[10] = static_cast<std::uint8_t>(std::clamp(facts.lowpassHz / 100, 0, 255));
    // 11..19: peak and ReplayGain fields left empty (the tags carry ReplayGain); 20: flags.
    tag[20] = static_cast<std::uint8_t>(std::clamp(facts.kbps, 0, 255));
    const auto delay = static_cast<std::uint32_t>(std::clamp(facts.encoderDelay, 0, 4095));
    const auto padding = static_cast<std::uint32_t>(std::clamp(facts.padding, 0, 4095));
    tag[21] = static_cast<std::uint8_t>(delay >> 4);
    tag[22] = static_cast<std::uint8_t>(((delay & 0x0F) << 4) | (padding >> 8));
    tag[23] = static_cast<std::uint8_t>(padding);
    // 24: misc, 25: MP3 gain, 26..27: preset; 28..31: length of the stream.
    PutBE32(tag + 28, facts.streamBytes);
    // 32..33: CRC of the audio, not kept; 34..35: CRC of the frame up to here.
    const std::uint16_t crc = Crc16(p, at + 34);
    tag[34] = static_cast<std::uint8_t>(crc >> 8);
    tag[35] = static_cast<std::uint8_t>(crc);
    return frame;
}

}  // namespace quavrel
