// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Renders a parsed MIDI song through one synthesiser into interleaved 32-bit float
// stereo (full scale 1.0; louder moments go beyond it, the finishing stages guard them). The renderer is a pull source: the owner asks for frames, the renderer runs the
// synthesiser up to each event's exact sample position, hands it the event, and goes on.
// fluidsynth mixes in blocks of 64 frames, so an event sounds from the first block
// boundary at or after its position (under 1.5 ms at 44.1 kHz), never drifting.
//
// The stream ends at the time of the song's last event plus the tail its owner allows
// (none by default): notes still sounding then are cut, and a render never runs on.
//
// Several renderers may share one song (a render stream and a playback stream of one
// file). seek() restores the state in force at the target (programs, controllers, pitch
// bends, SysEx settings; the tempo is part of every event's time) without sounding the
// notes before it.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/synth/channel_routing.h"
#include "platform/synth/midi_song.h"
#include "platform/synth/note_audit.h"
#include "platform/synth/preset_override.h"
#include "platform/synth/render_partners.h"
#include "platform/synth/synth_instance.h"

namespace quavrel {

class MidiRenderer {
public:
    // Frames rendered per synthesiser call at most; the scratch buffer holds this many.
    static constexpr std::size_t ChunkFrames = 2048;
    static constexpr int Channels = 2;

    MidiRenderer(std::shared_ptr<const MidiSong> song, std::unique_ptr<SynthInstance> synth);
    // Renders the song's parts apart as `routing` says (the synthesiser must have
    // routing.outputs outputs): each frame then holds the mix (the sum of the parts) and
    // after it one stereo pair per output. A null `routing` renders as the constructor above.
    MidiRenderer(std::shared_ptr<const MidiSong> song, std::unique_ptr<SynthInstance> synth,
                 std::shared_ptr<const ChannelRouting> routing);
    ~MidiRenderer();
    MidiRenderer(const MidiRenderer&) = delete;
    MidiRenderer& operator=(const MidiRenderer&) = delete;

    int sampleRate() const { return rate_; }
    // Samples per frame of render(): 2, or 2 per output plus 2 for the mix when routed.
    int frameChannels() const { return width_; }
    // Per output: the name of the SoundFont preset its first note played ("" until then).
    const std::vector<std::string>& outputPresetNames() const { return presetNames_; }
    // Up to the song's last event.
    std::int64_t lengthFrames() const { return length_; }
    std::int64_t positionFrames() const { return position_; }
    bool ended() const { return stopped_ || position_ >= length_ + tail_; }
    // Lets the stream go on for `frames` frames after the last event (ring-out).
    void setTailFrames(std::int64_t frames) { tail_ = std::max<std::int64_t>(0, frames); }
    std::int64_t tailFrames() const { return tail_; }
    // One part of a song rendered apart: only the note-ons of the song channels marked
    // here sound (every other message still reaches every channel, so that all parts share
    // the song's state). Before rendering; not with a routing.
    void playNotesOf(std::vector<bool> channels) { notesOf_ = std::move(channels); }
    // One stem of `routing` on a synthesiser of its own: of the note-ons only those
    // routing.noteChannel gives to output `part` sound; another stem's note-on lets go of
    // that key on its channel instead (as a routed render does on a channel two stems
    // share). With `wideFrames`, frames are laid out as a routed render's (the mix, then
    // one stereo pair per output): this renderer's sound goes to the mix and to pair
    // `part`, and its partners (the other stems, PartRenderers) fill the other pairs.
    // Before rendering; not with a routing.
    void playNotesOfPart(std::shared_ptr<const ChannelRouting> routing, int part, bool wideFrames);
    // The other parts, added to every frame rendered (their heldVoices count too). Before
    // rendering.
    void setPartners(std::unique_ptr<RenderPartners> partners) { partners_ = std::move(partners); }
    const RenderPartners* partners() const { return partners_.get(); }
    // fluidsynth's interpolation (FLUID_INTERP_4THORDER, FLUID_INTERP_7THORDER...) for
    // every channel, now and after every reset the song makes.
    void setInterpolation(int method);
    int interpolation() const { return interpolation_; }
    // Voices held by a key or a pedal. Released voices only fade from here on (however
    // long the SoundFont's release keeps them alive below hearing), so they do not count.
    int heldVoices();
    const MidiSong& song() const { return *song_; }

    // Renders up to `frames` frames into `out` (frameChannels() x frames samples); returns the frames
    // written, 0 once the end is reached. Allocates nothing.
    std::size_t render(float* out, std::size_t frames);
    // A flag render() watches while it hands a burst of simultaneous events to the
    // synthesiser (a million notes at one tick take many seconds): once it is raised the
    // stream ends where it is, so that a cancel is answered at once whatever the file.
    void setStopFlag(const std::atomic<bool>* stop) { stop_ = stop; }
    // Moves to `frame` (clamped to 0..length).
    void seek(std::int64_t frame);
    // Loads a SoundFont on top of the synthesiser's (see SynthInstance::stackFont) and
    // selects every channel's program again; only before rendering.
    bool stackFont(const std::string& name, int bankOffset, std::string& error);
    // Plays the presets `override` chooses wherever the song selects the program they
    // replace, its pool fonts loaded on top of the synthesiser (their banks out of reach of
    // ordinary program changes); only before rendering. False with `error` when a font
    // did not load.
    bool setPresetOverride(std::shared_ptr<const PresetOverride> override, std::string& error);
    // Plays `song` instead (a written-out loop of the same file); only before rendering.
    void replaceSong(std::shared_ptr<const MidiSong> song);
    // Each bank and program the file played a note with that the fonts lack (the
    // synthesiser played another preset, or nothing), once, in the order first heard.
    const std::vector<PresetFallback>& missingPresets() const { return missing_; }
    // The synthesiser's voice limit (fluidsynth's synth.polyphony); before rendering.
    void setPolyphony(int voices);
    // Audits every note this renderer plays from here on (see NoteAudit); before rendering.
    void enableAudit();
    // The audit so far (null when not enabled); finish() it once the stream has ended.
    NoteAudit* audit() { return audit_.get(); }

private:
    enum class Mode { Gm, Gs, Xg };

    std::int64_t frameOf(const MidiEvent& e) const { return song_->FramesAt(e.time, rate_); }
    void dispatch(std::size_t index, bool replaying);
    void dispatchTo(int channel, const MidiEvent& e, bool replaying);
    void noteOn(int channel, const MidiEvent& e);
    void playNote(int channel, const MidiEvent& e);
    void synthesise(float* out, std::size_t frames);
    template <typename Apply>
    void forEachFollower(int songChannel, Apply apply) const;
    void applySysEx(const MidiEvent& e);
    void resetSynth(Mode mode);
    void flushSynth();
    void setupChannels();
    void setDrumChannel(int channel, bool drum);
    void applyGain();
    void programChange(int channel, int program);
    bool hasFallback(int channel) const;  // the channel's program fell back to another preset
    void noteMissingPreset(int channel);

    std::shared_ptr<const MidiSong> song_;
    std::unique_ptr<SynthInstance> instance_;
    fluid_synth_t* synth_;
    int rate_;
    float baseGain_;
    std::int64_t length_;
    std::int64_t tail_ = 0;
    std::int64_t position_ = 0;
    std::size_t next_ = 0;
    const std::atomic<bool>* stop_ = nullptr;
    bool stopped_ = false;
    std::int64_t synthFrames_ = 0;  // frames taken from the synthesiser since it was created
    Mode mode_ = Mode::Gs;
    float masterVolume_ = 1.0f;
    int interpolation_ = DefaultInterpolation;
    std::array<bool, SynthMidiChannels> drum_{};
    std::vector<float> scratch_;  // for the frames dropped after a seek
    std::vector<fluid_voice_t*> voices_;  // heldVoices()'s list, sized to the polyphony once
    std::vector<char> sysexScratch_;
    std::vector<bool> notesOf_;  // empty: every channel's notes
    std::shared_ptr<const ChannelRouting> partOf_;  // playNotesOfPart's
    int part_ = -1;
    std::unique_ptr<RenderPartners> partners_;
    // Routed rendering (stems) only.
    std::shared_ptr<const ChannelRouting> routing_;
    int width_ = Channels;
    std::vector<float> planar_;          // 2 x ChunkFrames per output
    std::vector<float*> outs_, fx_;      // fluid_synth_process's buffer lists (outs_: every output)
    int dryOutputs_ = 0;                 // of outs_, those fluidsynth mixes voices into
    std::vector<std::string> presetNames_;
    // Per synthesiser channel (more than the song's when routed), from its program change.
    std::vector<std::optional<PresetFallback>> fallback_;
    std::vector<PresetFallback> missing_;
    std::unique_ptr<NoteAudit> audit_;
    std::size_t dispatching_ = 0;  // the event being dispatched, for the audit
    std::unique_ptr<BoundPresetOverride> override_;
};

}  // namespace quavrel
