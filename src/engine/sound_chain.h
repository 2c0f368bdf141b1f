// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SoundChain: what every render and every preview hears. It pulls the synthesiser's float
// frames (MidiRenderer) through the finishing stages (gain, headroom guard, end fade) and
// decides where the stream ends:
//  - exact: at the time of the piece's last MIDI event, the last few milliseconds faded;
//  - natural: after the last event, rendering goes on until no voice is held (by a key or
//    a pedal) and the output has stayed below -80 dBFS for 100 ms, at most `maxTailSeconds` longer (a note that
//    never ends is faded out there).
// With `finishing` off the frames come out as the synthesiser made them (for the loudness
// pass, which applies the stages itself once the gain is known).
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/rehearsal/song_changes.h"
#include "platform/dsp/finishing_stages.h"

namespace quavrel {

class MidiRenderer;
struct MidiSong;

enum class Ending { Exact, Natural };

struct EndingOptions {
    static constexpr double DefaultMaxTailSeconds = 10.0;
    static constexpr double MaxMaxTailSeconds = 600.0;
    Ending ending = Ending::Exact;
    double maxTailSeconds = DefaultMaxTailSeconds;
    // A file with a loop: how many times the loop plays (1: the file as written), and the
    // fade-out after the last pass. Read by the reader, which writes the loop out.
    int loops = 1;
    double loopFadeSeconds = 10.0;
    // Practice tempo and transposition, made to the song before its loop is written out (so
    // that the loop's fade keeps its length in seconds). Read by the reader.
    SongChanges changes;
};

class SoundChain {
public:
    static constexpr int Channels = 2;
    // The output counts as silent below this level (-80 dBFS) ...
    static constexpr float SilenceLevel = 1e-4f;
    // ... for this long before a natural ending.
    static constexpr double SilenceSeconds = 0.1;

    SoundChain(std::unique_ptr<MidiRenderer> renderer, const EndingOptions& ending, bool finishing = true);
    ~SoundChain();
    SoundChain(const SoundChain&) = delete;
    SoundChain& operator=(const SoundChain&) = delete;

    int sampleRate() const { return rate_; }
    // Samples per frame: 2, or with stems the mix and then each stem's pair (the finishing
    // stages are linked to the mix, the ending is decided by the mix).
    int frameChannels() const { return width_; }
    // The piece's length: up to its last MIDI event.
    std::int64_t lengthFrames() const { return midiLength_; }
    std::int64_t positionFrames() const { return position_; }
    bool ended() const { return finished_ && pendingAt_ >= pendingCount_; }
    bool natural() const { return ending_.ending == Ending::Natural; }
    bool finishing() const { return finishing_; }
    float gain() const { return gain_; }
    // Frames of the end fade: a looped song's fade-out, 0 for the short one.
    std::int64_t fadeFrames() const { return fadeFrames_; }
    void setGain(float gain);
    // Changes the ending and whether the finishing stages run; only before rendering. A
    // song with its loop written out ends exactly, fading out from its MidiSong::fadeFrom.
    void configure(const EndingOptions& ending, bool finishing);
    // The synthesiser's side, for what is set up before rendering (fonts stacked on it).
    MidiRenderer& renderer() { return *renderer_; }
    const MidiRenderer& renderer() const { return *renderer_; }
    // Plays `song` (the same file with its loop written out); only before rendering.
    void replaceSong(std::shared_ptr<const MidiSong> song);
    // Ends the stream early once `stop` is raised (see MidiRenderer::setStopFlag).
    void setStopFlag(const std::atomic<bool>* stop);

    // Writes up to `frames` interleaved frames (frameChannels() samples each) to `out`; returns how many, 0 at the
    // end. Allocates nothing.
    std::size_t render(float* out, std::size_t frames);
    // Moves to `frame` (clamped to 0..length) with the state in force there.
    void seek(std::int64_t frame);

private:
    static constexpr std::size_t ChunkFrames = 1024;

    void refill();
    std::size_t pullSource();
    std::size_t endOfSilence(const float* frames, std::size_t count);

    std::unique_ptr<MidiRenderer> renderer_;
    EndingOptions ending_;
    bool finishing_;
    int rate_;
    int width_;
    float gain_ = 1.0f;
    std::int64_t midiLength_;
    std::int64_t cap_;
    std::int64_t silenceFrames_;
    std::int64_t fadeFrames_ = 0;
    FinishingStages stages_;
    std::vector<float> source_;    // ChunkFrames from the synthesiser
    std::vector<float> pending_;   // finished frames not yet handed out
    std::size_t pendingAt_ = 0, pendingCount_ = 0;
    std::int64_t position_ = 0;    // frames handed out
    std::int64_t sourceAt_ = 0;    // frames taken from the synthesiser
    std::int64_t quietRun_ = 0;    // silent frames in a row at the end of what was taken
    bool sourceEnded_ = false;
    bool finished_ = false;
};

}  // namespace quavrel
