// SPDX-License-Identifier: GPL-3.0-or-later
// Peak memory and CPU time of reading a dense MIDI file: each measurement runs in a fresh
// child process and reports how much its peak resident set grew while ReadMidiFile ran,
// as a multiple of the file's size. Built and run by bench/parse_memory.sh.
//
//   parse_memory FILE...            measure the files given
//   parse_memory --make SIZE KIND F  write a dense file of about SIZE bytes:
//                                    KIND "program" (2 bytes per event, the densest),
//                                    "notes" (3 bytes per event), "empty" (no length),
//                                    "tracks" (as "program" in 65535 tracks, the most a
//                                    file can declare), "lyrics" (empty lyric events, 4
//                                    bytes each) or "tempo" (tempo events, 7 bytes each)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/synth/smf_parser.h"

namespace {

long PeakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// CPU time of this process: on a shared machine the wall time says more about the others.
double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void Be32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

// A format 1 file of 16 tracks (65535 for "tracks"). Every event has delta 0 and uses
// running status, except one delta per track at the end so that the song has a length
// (unless "empty").
int Make(std::size_t size, const std::string& kind, const std::string& path) {
    const int tracks = kind == "tracks" ? 65535 : 16;
    const std::size_t perTrack = size / tracks;
    std::string file = "MThd";
    Be32(file, 6);
    file += std::string("\x00\x01", 2);  // format 1
    file += static_cast<char>(tracks >> 8);
    file += static_cast<char>(tracks & 0xFF);
    file += std::string("\x01\xE0", 2);  // 480 ppqn
    for (int t = 0; t < tracks; ++t) {
        std::string body;
        const bool notes = kind == "notes";
        body += '\x00';
        body += static_cast<char>((notes ? 0x90 : 0xC0) | (t & 0x0F));
        body += notes ? std::string("\x3C\x40", 2) : std::string("\x01", 1);
        std::string unit = notes ? std::string("\x00\x3C\x40", 3) : std::string("\x00\x01", 2);
        if (kind == "lyrics") unit = std::string("\x00\xFF\x05\x00", 4);  // empty lyric events
        if (kind == "tempo") unit = std::string("\x00\xFF\x51\x03\x07\xA1\x20", 7);
        while (body.size() + 8 < perTrack) body += unit;
        body += std::string(kind == "empty" ? "\x00" : "\x83\x60", kind == "empty" ? 1 : 2);  // delta before the end
        body += std::string("\xFF\x2F\x00", 3);
        file += "MTrk";
        Be32(file, static_cast<std::uint32_t>(body.size()));
        file += body;
    }
    std::ofstream(path, std::ios::binary).write(file.data(), static_cast<std::streamsize>(file.size()));
    return 0;
}

void Measure(const std::string& path) {
    const pid_t pid = fork();
    if (pid == 0) {
        const long before = PeakKiB();
        const double start = CpuSeconds();
        const quavrel::MidiParseResult r = quavrel::ReadMidiFile(path, 8000);
        const double seconds = CpuSeconds() - start;
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        const double mib = static_cast<double>(in.tellg()) / (1024.0 * 1024.0);
        const double grew = static_cast<double>(PeakKiB() - before) / 1024.0;
        std::printf("%-28s %7.1f MiB  events %10zu  peak +%7.1f MiB = %4.2f x size  %6.2f s CPU  %s\n",
                    path.substr(path.find_last_of('/') + 1).c_str(), mib, r.song ? r.song->events.size() : 0, grew,
                    grew / mib, seconds, r.song ? "read" : r.error.c_str());
        std::fflush(stdout);
        _exit(0);
    }
    waitpid(pid, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "--make") return Make(std::stoul(argv[2]), argv[3], argv[4]);
    if (argc < 2) {
        std::fprintf(stderr, "usage: parse_memory FILE... | --make SIZE KIND FILE\n");
        return 2;
    }
    for (int i = 1; i < argc; ++i) Measure(argv[i]);
    return 0;
}
