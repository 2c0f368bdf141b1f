// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// NoteAudit: what became of every note the renderer handed to the synthesiser, measured
// in the very rendering that writes the mix and the stems (no second pass).
//
//  - whether it sounded: a note-on that starts no voice (no preset on the channel, no
//    zone of the preset for that key and velocity, no free voice left) or that falls on a
//    muted channel (volume or expression 0 at its start) did not;
//  - how many voices it started (fluidsynth gives every voice of one note-on the same
//    note id, new for each note-on, so the voices of a note are those of an id not seen
//    before);
//  - when its sound ended: the first of (a) the last of its voices finished (fluidsynth
//    keeps a released voice until it is about 120 dB down), and (b) while it is the only
//    note sounding on its output, that output's level staying more than 60 dB below the
//    peak it had while the note sounded alone there, for 20 ms (the end is where the
//    level last was above that);
//  - whether a voice of it was stolen while it still sounded (the synthesiser, out of
//    voices, took its slot for a later note) or cut (a later voice of the same exclusive
//    class on its channel killed it, or the stream ended while it still sounded).
//
// Voice slots are polled, not hooked: after each rendered chunk only the voices being
// tracked are looked at, and nothing is allocated per chunk. Rows come in the order the
// notes were played, which is their event order.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/synth/fluid_support.h"

namespace quavrel {

enum class NoteCut : std::uint8_t { None, ExclusiveClass, EndOfFile };

// Why a note did not sound.
// NotPlayed: the note is in the song but the stream ended before the renderer reached it (a
// note-on at the very end), so no voice could start.
enum class NoteSilence : std::uint8_t { None, NoPreset, NoDrumKit, NoZone, NoFreeVoice, MutedVolume, MutedExpression, NotPlayed };

struct NoteAuditRow {
    std::size_t event = 0;         // index in MidiSong::events
    std::int64_t onFrame = 0;      // where the renderer handed it to the synthesiser
    std::int64_t endFrame = -1;    // where its sound ended (see above); -1 while it sounds
    int voices = 0;                // voices it started
    int stolen = 0;                // of them, taken for a later note while it sounded
    NoteCut cut = NoteCut::None;
    NoteSilence silence = NoteSilence::None;
    bool substituted = false;      // its channel's program was missing: another preset played it
    std::uint8_t key = 0, velocity = 0;
    int channel = 0;               // synthesiser channel
    int bank = 0, program = 0;     // the channel's at the note-on (bank 128 on a drum channel)
    std::string preset;            // the channel's preset (notes that did not sound only)
    int polyphony = 0;             // the synthesiser's voice limit at the note-on
    bool sounded() const { return silence == NoteSilence::None; }
};

class NoteAudit {
public:
    // `groups`: synthesiser channel c plays into output c % groups (1 without stems).
    NoteAudit(fluid_synth_t* synth, int sampleRate, int groups);
    NoteAudit(const NoteAudit&) = delete;
    NoteAudit& operator=(const NoteAudit&) = delete;

    // Plays the note-on of song event `event` on synthesiser channel `channel` at `frame`
    // and records what it started. `drum`: the channel plays drums; `substituted`: its
    // program fell back to another preset.
    void noteOn(int channel, int key, int velocity, std::size_t event, bool drum, bool substituted,
                std::int64_t frame);
    // A chunk ending at `endFrame` has been rendered: `frames` frames, output k's left and
    // right samples of frame f at base[f * stride + 2k] and base[f * stride + 2k + 1].
    void afterChunk(std::int64_t endFrame, std::size_t frames, const float* base, std::size_t stride);
    // The stream ended at `endFrame`: notes still sounding were cut by its end.
    void finish(std::int64_t endFrame);

    const std::vector<NoteAuditRow>& rows() const { return rows_; }
    // The rows, handed over once the stream has ended (the audit keeps none of them).
    std::vector<NoteAuditRow> takeRows();

private:
    struct Voice {
        fluid_voice_t* voice = nullptr;
        unsigned int id = 0;
        std::uint32_t row = 0;
        int exclusiveClass = 0;
    };
    // What the level rule knows of an output: the notes still sounding into it.
    struct Output {
        int sounding = 0;
        std::uint64_t rowSum = 0;  // the sum of their rows: the one row when sounding == 1
    };
    // Per row, for the level rule.
    struct Level {
        float peak = 0.0f;
        std::int64_t quietSince = -1;  // the frame after the level was last above peak - 60 dB
        std::int64_t heardUntil = -1;  // the end of the last chunk in which it sounded alone
        int live = 0;                  // voices still tracked
    };
    void voiceEnded(std::uint32_t row, std::int64_t frame);
    void soundEnded(std::uint32_t row, std::int64_t frame);
    int outputOf(int channel) const { return groups_ > 0 ? channel % groups_ : 0; }

    fluid_synth_t* synth_;
    int groups_;
    std::int64_t quietFrames_;             // how long the level rule waits
    std::vector<NoteAuditRow> rows_;
    std::vector<Level> levels_;
    std::vector<Voice> tracked_;           // voices of notes, at most the polyphony
    std::vector<fluid_voice_t*> list_;     // fluid_synth_get_voicelist's buffer
    std::vector<Output> outputs_;
    unsigned int lastId_ = 0;              // the highest note id seen
    bool anyId_ = false;
    VoiceAllocationCounts allocation_;
};

// "no zone for key 61 at velocity 100 in preset Sine" and the like; empty for a note
// that sounded. `withVelocity` false leaves the velocity out (one text for a key's notes).
std::string NoteSilenceText(const NoteAuditRow& row, bool withVelocity = true);

}  // namespace quavrel
