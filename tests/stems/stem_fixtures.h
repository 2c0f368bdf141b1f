// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pieces and helpers shared by the stem tests.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/midi_writer.h"
#include "support/sf2_writer.h"
#include "support/temp_dir.h"

namespace quavrel::stems_test {

// Four channels: channel 0 ("Melody") changes from program 0 to 1 half-way, channel 1
// ("Bass") plays program 48, channel 9 plays drums, channel 2 only moves controllers.
// Two seconds at 120 bpm (480 ticks a beat). With `loopMark`, controller 111 marks a loop
// from the second beat to the end (the convention of role-playing game makers).
inline std::string FourChannelPiece(int velocity = 100, int chordNotes = 1, bool loopMark = false) {
    test::MidiTrack conductor, melody, bass, drums, controls;
    conductor.trackName(0, "Conductor").tempo(0, 500000);
    if (loopMark) conductor.control(480, 0, 111, 0);
    melody.trackName(0, "Melody").program(0, 0, 0);
    for (int beat = 0; beat < 4; ++beat) {
        if (beat == 2) melody.program(0, 0, 1);
        for (int n = 0; n < chordNotes; ++n) melody.noteOn(0, 0, 60 + beat + 4 * n, velocity);
        melody.noteOff(400, 0, 60 + beat);
        for (int n = 1; n < chordNotes; ++n) melody.noteOff(0, 0, 60 + beat + 4 * n);
        melody.control(80, 0, 1, 0);  // a controller between the notes keeps the beat
    }
    bass.trackName(0, "Bass").program(0, 1, 48);
    for (int n = 0; n < chordNotes; ++n) bass.noteOn(0, 1, 36 + 7 * n, velocity);
    for (int n = 0; n < chordNotes; ++n) bass.noteOff(n == 0 ? 1800 : 0, 1, 36 + 7 * n);
    drums.trackName(0, "Drums");
    for (int beat = 0; beat < 4; ++beat) drums.noteOn(0, 9, beat % 2 ? 38 : 36, velocity).noteOff(480, 9, beat % 2 ? 38 : 36);
    controls.trackName(0, "Controls").control(0, 2, 7, 90).control(0, 2, 10, 30).pitchBend(240, 2, 9000).control(960, 2, 91, 80);
    return test::MakeMidiFile(1, 480, {conductor, melody, bass, drums, controls});
}

// Interleaved float samples of any file as ffmpeg decodes it.
inline std::vector<float> DecodeFloat(const std::string& file) {
    std::string raw;
    test::RunProgram({"ffmpeg", "-v", "error", "-i", file, "-f", "f32le", "-acodec", "pcm_f32le", "-"}, &raw);
    std::vector<float> samples(raw.size() / sizeof(float));
    if (!samples.empty()) std::memcpy(samples.data(), raw.data(), samples.size() * sizeof(float));
    return samples;
}

// The largest |mix - sum of the stems| over every sample, all decoded by ffmpeg; `stems`
// counts the stems of `extension` in `folder`. Negative when a stem's length is not the mix's.
inline double StemResidual(const std::string& mixFile, const std::string& folder, const std::string& extension,
                           int& stems, double* mixPeak = nullptr) {
    const std::vector<float> mix = DecodeFloat(mixFile);
    std::vector<double> sum(mix.size(), 0.0);
    stems = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        if (e.path().extension() != extension) continue;
        const std::vector<float> stem = DecodeFloat(e.path().string());
        if (stem.size() != mix.size()) return -1.0;
        for (std::size_t i = 0; i < stem.size(); ++i) sum[i] += stem[i];
        ++stems;
    }
    double residual = 0.0, peak = 0.0;
    for (std::size_t i = 0; i < mix.size(); ++i) {
        residual = std::max(residual, std::abs(mix[i] - sum[i]));
        peak = std::max(peak, static_cast<double>(std::abs(mix[i])));
    }
    if (mixPeak) *mixPeak = peak;
    return mix.empty() ? -1.0 : residual;
}

// What the manifest's JSON Schema (data/stems-manifest.schema.json) finds wrong with the
// manifest at `path`, by python3-jsonschema; "" when it is valid.
inline std::string SchemaProblems(const std::string& path) {
    const std::string schema = std::string(QUAVREL_SOURCE_DIR) + "/data/stems-manifest.schema.json";
    std::string out;
    const int rc = test::RunProgram(
        {"python3", "-c",
         "import json, sys, jsonschema\n"
         "schema = json.load(open(sys.argv[1])); doc = json.load(open(sys.argv[2]))\n"
         "errors = list(jsonschema.Draft202012Validator(schema).iter_errors(doc))\n"
         "print('; '.join('%s: %s' % ('/'.join(map(str, e.path)), e.message) for e in errors))\n",
         schema, path},
        &out, true);
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return rc == 0 ? out : "jsonschema did not run: " + out;
}

inline QJsonObject ReadJson(const std::string& path) {
    const std::string bytes = test::ReadFileBytes(path);
    return QJsonDocument::fromJson(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()))).object();
}

inline std::string Str(const QJsonValue& v) { return v.toString().toStdString(); }

// The converter run on the test font, into `out` of a fresh folder.
class ConverterTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::WriteFileBytes(dir.file("font.sf2"), test::MakeSoundFont());
        std::filesystem::create_directories(dir.file("out"));
    }
    // quavrel-convert with the test font, `-o out --overwrite -q` and `args`.
    int convert(std::vector<std::string> args, std::string* output = nullptr) {
        args.insert(args.begin(), {QUAVREL_CONVERT_BIN, "--soundfont", dir.file("font.sf2"), "-o", dir.file("out"),
                                   "--overwrite", "-q"});
        std::string ignored;
        return test::RunProgram(args, output ? output : &ignored, true);
    }
    test::TempDir dir;
};

}  // namespace quavrel::stems_test
