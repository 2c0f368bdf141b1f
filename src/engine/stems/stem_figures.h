// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a StemSet's first pass measures, shared by the files that write the set's manifest
// and a track folder's files.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/output_stage.h"
#include "engine/stems/stem_audit.h"
#include "engine/stems/stem_set.h"
#include "platform/dsp/loudness_meter.h"
#include "platform/dsp/parts_loudness.h"
#include "platform/dsp/signal_profile.h"  // SilentBelow

namespace quavrel {

inline constexpr const char* LabelsName = "notes.csv";
inline constexpr const char* StemModeNames[] = {"off", "channel", "instrument"};

// One stem in one format.
struct StemSet::Stem {
    std::size_t part = 0;
    int format = 0;
    std::unique_ptr<OutputStage> stage;
    bool opened = false;
};

// What the first pass measured, for the manifest and a track folder.
struct StemSet::Figures {
    int rate = 0;
    std::int64_t frames = 0;
    double gainDb = 0.0;
    std::unique_ptr<LoudnessMeter> mix;
    std::unique_ptr<PartsLoudness> parts;  // every stem's loudness and sample peak
    std::vector<std::string> presets;
    struct OwnFont {
        std::string name, path;  // path: the MIDI file for an embedded font
        bool embedded = false;
        std::string sha256;
    };
    std::vector<OwnFont> ownFonts;  // a file's own SoundFonts stacked over the chosen one, top first
    std::string labels;  // notes.csv
    std::vector<double> balanceDb;       // per stem, with an equal balance
    std::string songMidi;                // a track folder's all_src.mid
    std::vector<std::string> stemMidi;   // its MIDI/Sxx.mid ("" for the effects stem)
    double midiSeconds = 0.0;  // the MIDI file's length, its loop played once
    // Per part: notes, first note-on and last key release (frames; -1 without notes).
    std::vector<std::size_t> notes;
    std::vector<std::int64_t> firstOn, lastOff;
    std::vector<NoteAuditRow> auditRows;  // the note audit's, in event order (empty when off)
    // With the audit: each stem's signal and the mix's (silent, a stuck tone, noise).
    std::vector<std::unique_ptr<SignalProfile>> signals;
    std::unique_ptr<SignalProfile> mixSignal;
    PieceAudit audit;                     // made by prepare()
};

}  // namespace quavrel
