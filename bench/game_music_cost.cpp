// SPDX-License-Identifier: GPL-3.0-or-later
// What finding loops and reading RMID files add to reading a batch of 100 MIDI files:
// the reader alone on plain files, the reader plus loop detection on files that mark a loop
// (each convention), and the reader on the same music wrapped as RMID with INFO texts, a
// cover picture and an embedded 1 MB SoundFont (read into memory with the file). Best of
// 15 rounds, each over all 100 files held in memory. Figures in bench/README.md.
//
//   bash bench/game_music_cost.sh
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/loops/song_loop.h"
#include "platform/synth/smf_parser.h"

using namespace quavrel;

namespace {

std::string Vlq(std::uint32_t v) {
    std::string out(1, static_cast<char>(v & 0x7F));
    while (v >>= 7) out.insert(out.begin(), static_cast<char>((v & 0x7F) | 0x80));
    return out;
}
std::string Be32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}
std::string Le32(std::size_t v) {
    return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
}
std::string Riff(const std::string& id, const std::string& body) {
    return id + Le32(body.size()) + body + (body.size() % 2 ? std::string(1, '\0') : "");
}

// Four tracks of three minutes at 120 bpm, a note every eighth: about 12000 events.
// `marks`: 0 none, 1 controller 111, 2 loopStart/loopEnd markers, 3 controllers 116/117.
std::string Song(int seed, int marks) {
    std::string file = "MThd" + Be32(6) + std::string("\0\1\0\4\1\xE0", 6);
    for (int track = 0; track < 4; ++track) {
        std::string t;
        if (track == 0) t += std::string("\0\xFF\x51\x03\x07\xA1\x20", 7);
        for (int i = 0; i < 720; ++i) {
            const char key = static_cast<char>(40 + (seed * 7 + i * 5 + track * 3) % 40);
            if (track == 0 && i == 120) {
                if (marks == 1) t += std::string("\0\xB0\x6F\x00", 4);
                if (marks == 2) t += std::string("\0\xFF\x06\x09", 4) + "loopStart";
                if (marks == 3) t += std::string("\0\xB0\x74\x00", 4);
            }
            if (track == 0 && i == 700) {
                if (marks == 2) t += std::string("\0\xFF\x06\x07", 4) + "loopEnd";
                if (marks == 3) t += std::string("\0\xB0\x75\x7F", 4);
            }
            t += std::string(1, '\0') + static_cast<char>(0x90 | track) + key + '\x60';
            t += Vlq(240) + static_cast<char>(0x80 | track) + key + '\x40';
        }
        t += std::string("\0\xFF\x2F\x00", 4);
        file += "MTrk" + Be32(static_cast<std::uint32_t>(t.size())) + t;
    }
    return file;
}

std::string Rmid(const std::string& smf, bool withFont) {
    const std::string font =
        withFont ? "RIFF" + Le32(4 + (1 << 20)) + "sfbk" + std::string(1 << 20, '\x11') : std::string();
    const std::string info = "INFO" + Riff("INAM", std::string("A game tune\0", 12)) +
                             Riff("IPIC", std::string("\x89PNG", 4) + std::string(20000, '\x22'));
    const std::string body = "RMID" + Riff("data", smf) + Riff("LIST", info) + font + Riff("DBNK", std::string("\1\0", 2));
    return "RIFF" + Le32(body.size()) + body;
}

// The best time of each run over `rounds` rounds, the runs taking turns within a round so
// that a busy machine slows all of them alike.
std::vector<double> BestMs(const std::vector<std::function<void()>>& runs, int rounds) {
    std::vector<double> best(runs.size(), 1e300);
    for (int round = 0; round < rounds; ++round)
        for (std::size_t i = 0; i < runs.size(); ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            runs[i]();
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            best[i] = std::min(best[i], ms);
        }
    return best;
}

}  // namespace

int main() {
    std::vector<std::string> plain, looped, rmid, rmidFont;
    for (int i = 0; i < 100; ++i) {
        plain.push_back(Song(i, 0));
        looped.push_back(Song(i, 1 + i % 3));
        rmid.push_back(Rmid(plain.back(), false));
        rmidFont.push_back(Rmid(plain.back(), true));
    }
    std::size_t found = 0, events = 0;
    const auto parse = [&](const std::vector<std::string>& files, bool loops) {
        return [&, loops] {
            for (const std::string& f : files) {
                const MidiParseResult r = ParseMidi(f, 8000);
                events += r.song->events.size();
                if (loops) found += FindLoop(*r.song).found ? 1 : 0;
            }
        };
    };
    constexpr int Rounds = 15;
    const std::vector<double> ms = BestMs({parse(plain, false), parse(plain, true), parse(looped, true), parse(rmid, true),
                                           parse(rmidFont, true)},
                                          Rounds);
    std::printf("100 files of %zu events each (reading, best of %d rounds):\n", events / 100 / (5 * Rounds), Rounds);
    std::printf("  reader alone, plain files            %8.1f ms\n", ms[0]);
    std::printf("  reader + loop detection, plain       %8.1f ms\n", ms[1]);
    std::printf("  reader + loop detection, looped      %8.1f ms (loops found: %zu of 100)\n", ms[2], found / Rounds);
    std::printf("  RMID with INFO and cover             %8.1f ms\n", ms[3]);
    std::printf("  the same with an embedded 1 MB font  %8.1f ms\n", ms[4]);
    return 0;
}
