// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The converter run as a black box on a small tree of real MIDI files and a generated
// SoundFont; the outputs are judged by real decoders.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/midi_writer.h"
#include "support/sf2_writer.h"
#include "support/temp_dir.h"

namespace quavrel::cli {

namespace fs = std::filesystem;

// `seconds` of music at 120 bpm, one note per beat on `program`, with a drum beat.
inline std::string Song(int seconds, int program) {
    test::MidiTrack t;
    t.tempo(0, 500000).program(0, 0, program);
    for (int beat = 0; beat < seconds * 2; ++beat) {
        t.noteOn(0, 0, 57 + beat % 12).noteOn(0, 9, 36);
        t.noteOff(240, 9, 36).noteOff(240, 0, 57 + beat % 12);
    }
    return test::MakeMidiFile(0, 480, {t});
}

inline std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file()) names.push_back(fs::relative(e.path(), folder).string());
    std::sort(names.begin(), names.end());
    return names;
}

class ConvertEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        test::WriteFileBytes(dir.file("font.sf2"), test::MakeSoundFont());
        fs::create_directories(dir.file("in/sub"));
        fs::create_directories(dir.file("out"));
        const char* names[] = {"in/one.mid", "in/two.kar", "in/sub/three.mid", "in/sub/four.rmi"};
        for (int i = 0; i < 4; ++i)
            test::WriteFileBytes(dir.file(names[i]), i == 3 ? test::WrapRmid(Song(2, 48)) : Song(2 + i, i % 2));
    }
    // Runs the converter with the fixture's SoundFont; stdout and stderr into `output`.
    int convert(std::vector<std::string> args, std::string* output = nullptr) {
        args.insert(args.begin(), {QUAVREL_CONVERT_BIN, "--soundfont", dir.file("font.sf2")});
        std::string ignored;
        return test::RunProgram(args, output ? output : &ignored, true);
    }
    static std::string Probe(const std::string& file) {
        std::string out;
        test::RunProgram({"ffprobe", "-v", "error", "-show_entries", "stream=codec_name,sample_rate,channels", "-of",
                          "csv=p=0", file},
                         &out);
        // A stream with side data (M4A's gapless note gives one) gets an empty field and line.
        std::string lines;
        for (std::size_t start = 0; start < out.size();) {
            const std::size_t end = std::min(out.find('\n', start), out.size());
            std::string line = out.substr(start, end - start);
            while (!line.empty() && line.back() == ',') line.pop_back();
            if (!line.empty()) lines += line + "\n";
            start = end + 1;
        }
        return lines;
    }

    test::TempDir dir;
};

}  // namespace quavrel::cli
