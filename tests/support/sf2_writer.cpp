// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/sf2_writer.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "platform/vorbis/vorbis_encoder.h"

namespace quavrel::test {

namespace {

constexpr int SampleRate = 44100;
// 22 whole cycles of 440 Hz at 44.1 kHz: a loop with no click.
constexpr int LoopFrames = 2205;
constexpr int SampleFrames = 2 * LoopFrames;
constexpr int PadFrames = 46;  // zero samples the format requires after each sample

// Generator numbers of the SoundFont 2 format.
constexpr int GenInstrument = 41;
constexpr int GenKeyRange = 43;
constexpr int GenReleaseVolEnv = 38;
constexpr int GenExclusiveClass = 57;
constexpr int GenCoarseTune = 51;
constexpr int GenSampleId = 53;
constexpr int GenSampleModes = 54;
constexpr int GenScaleTuning = 56;

// Sample types.
constexpr int Mono = 1;
constexpr int CompressedMono = Mono | 0x10;

std::string U16(int v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
std::string U32(std::uint32_t v) { return U16(static_cast<int>(v & 0xFFFF)) + U16(static_cast<int>(v >> 16)); }

std::string Name20(const std::string& s) {
    std::string n = s.substr(0, 19);
    n.resize(20, '\0');
    return n;
}

std::string Riff(const std::string& id, const std::string& payload) {
    std::string out = id + U32(static_cast<std::uint32_t>(payload.size())) + payload;
    if (payload.size() % 2) out += '\0';
    return out;
}

std::string List(const std::string& type, const std::string& payload) { return Riff("LIST", type + payload); }

std::string Gen(int op, int amount) { return U16(op) + U16(amount); }
std::string KeyGen(const KeyRange& r) { return U16(GenKeyRange) + std::string{static_cast<char>(r.first), static_cast<char>(r.second)}; }

// 16-bit points of sample 0 (a sine at 440 Hz times 2^octave: whole cycles in the loop up
// to octave 4) or sample 1 (a square wave).
std::vector<std::int16_t> Waveform(int sample, int octave) {
    std::vector<std::int16_t> out(SampleFrames);
    const double w = 2.0 * std::numbers::pi * 440.0 * std::ldexp(1.0, octave) / SampleRate;
    for (int i = 0; i < SampleFrames; ++i) {
        const double s = std::sin(w * i);
        out[i] = static_cast<std::int16_t>(std::lround((sample == 0 ? s : s >= 0 ? 0.4 : -0.4) * 16000.0));
    }
    return out;
}

struct SampleData {
    std::string bytes;                  // the smpl chunk's payload
    std::uint32_t start[2], end[2];     // per sample, as the sample header gives them
};

// 16-bit points, each sample followed by the zero points the format requires.
SampleData PcmSamples(int octave) {
    SampleData data;
    for (int s = 0; s < 2; ++s) {
        data.start[s] = static_cast<std::uint32_t>(data.bytes.size() / 2);
        for (std::int16_t v : Waveform(s, octave)) data.bytes += U16(v & 0xFFFF);
        data.end[s] = data.start[s] + SampleFrames;
        data.bytes += std::string(2 * PadFrames, '\0');
    }
    return data;
}

// One Ogg Vorbis stream per sample, back to back; start and end are byte offsets.
SampleData CompressedSamples(int octave) {
    SampleData data;
    for (int s = 0; s < 2; ++s) {
        VorbisEncoder encoder(1, SampleRate, 0.6f);
        std::vector<std::uint8_t> ogg;
        std::vector<float> wave;
        for (std::int16_t v : Waveform(s, octave)) wave.push_back(v / 32768.0f);
        if (!encoder.Opened() || !encoder.Write(wave.data(), wave.size(), ogg) || !encoder.Close(ogg)) return {};
        data.start[s] = static_cast<std::uint32_t>(data.bytes.size());
        data.bytes.append(ogg.begin(), ogg.end());
        data.end[s] = static_cast<std::uint32_t>(data.bytes.size());
    }
    return data;
}

// Loop points of an uncompressed sample count from the start of the sample data; those
// of a compressed one from the sample's own first decoded point.
std::string SampleHeader(const std::string& name, const SampleData& data, int s, bool compressed, int rootKey) {
    const std::uint32_t base = compressed ? 0 : data.start[s];
    return Name20(name) + U32(data.start[s]) + U32(data.end[s]) + U32(base + LoopFrames) + U32(base + SampleFrames) +
           U32(SampleRate) + std::string{static_cast<char>(rootKey), 0} + U16(0) +
           U16(compressed ? CompressedMono : Mono);
}

}  // namespace

std::string MakeSoundFont(const Sf2Spec& spec) {
    std::string info = Riff("ifil", spec.compressed ? U16(3) + U16(1) : U16(2) + U16(1)) + Riff("isng", std::string("EMU8000") + '\0');
    std::string name = spec.name + '\0';
    if (name.size() % 2) name += '\0';
    info += Riff("INAM", name);

    std::string phdr, pbag, pgen, inst, ibag, igen;
    int pgenIndex = 0, igenIndex = 0, ibagIndex = 0;
    for (std::size_t i = 0; i < spec.presets.size(); ++i) {
        const Sf2Preset& p = spec.presets[i];
        phdr += Name20(p.name) + U16(p.program) + U16(p.bank) + U16(static_cast<int>(i)) + U32(0) + U32(0) + U32(0);
        pbag += U16(pgenIndex) + U16(0);
        if (p.presetRange) {
            pgen += KeyGen(*p.presetRange);  // a key range comes first in its zone
            pgenIndex += 1;
        }
        pgen += Gen(GenInstrument, static_cast<int>(i));
        pgenIndex += 1;

        inst += Name20(p.name) + U16(ibagIndex);
        if (p.globalRange) {
            ibag += U16(igenIndex) + U16(0);
            igen += KeyGen(*p.globalRange);
            igenIndex += 1;
            ibagIndex += 1;
        }
        std::vector<std::optional<KeyRange>> zones(p.keyRanges.begin(), p.keyRanges.end());
        if (zones.empty()) zones.push_back(std::nullopt);
        for (std::size_t z = 0; z < zones.size(); ++z) {
            ibag += U16(igenIndex) + U16(0);
            if (zones[z]) {
                igen += KeyGen(*zones[z]);
                igenIndex += 1;
            }
            igen += Gen(GenCoarseTune, p.transpose & 0xFFFF);
            igen += Gen(GenScaleTuning, p.drum ? 0 : 100);
            igen += Gen(GenSampleModes, 1);
            igenIndex += 3;
            if (p.releaseTimecents != 0) {
                igen += Gen(GenReleaseVolEnv, p.releaseTimecents & 0xFFFF);
                igenIndex += 1;
            }
            if (z < p.exclusiveClasses.size() && p.exclusiveClasses[z] != 0) {
                igen += Gen(GenExclusiveClass, p.exclusiveClasses[z]);
                igenIndex += 1;
            }
            igen += Gen(GenSampleId, p.drum ? 1 : 0);  // the sample comes last in its zone
            igenIndex += 1;
            ibagIndex += 1;
        }
    }
    const int n = static_cast<int>(spec.presets.size());
    phdr += Name20("EOP") + U16(0) + U16(0) + U16(n) + U32(0) + U32(0) + U32(0);
    pbag += U16(pgenIndex) + U16(0);
    pgen += Gen(0, 0);
    inst += Name20("EOI") + U16(ibagIndex);
    ibag += U16(igenIndex) + U16(0);
    igen += Gen(0, 0);
    const SampleData samples = spec.compressed ? CompressedSamples(spec.toneOctave) : PcmSamples(spec.toneOctave);
    const std::string shdr = SampleHeader("Sine", samples, 0, spec.compressed, 69 + 12 * spec.toneOctave) +
                             SampleHeader("Square", samples, 1, spec.compressed, 69) + Name20("EOS") +
                             std::string(26, '\0');
    const std::string mods(10, '\0');  // terminal modulator records only

    const std::string pdta = Riff("phdr", phdr) + Riff("pbag", pbag) + Riff("pmod", mods) + Riff("pgen", pgen) +
                             Riff("inst", inst) + Riff("ibag", ibag) + Riff("imod", mods) + Riff("igen", igen) +
                             Riff("shdr", shdr);
    const std::string body = "sfbk" + List("INFO", info) + List("sdta", Riff("smpl", samples.bytes)) + List("pdta", pdta);
    return "RIFF" + U32(static_cast<std::uint32_t>(body.size())) + body;
}

}  // namespace quavrel::test
