// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/synth/midi_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/synth/midi_conventions.h"
#include "platform/synth/sysex_commands.h"

namespace quavrel {

namespace {

// At most this much is rendered and dropped after a seek while stopped voices fade out.
constexpr std::int64_t MaxFlushFrames = 4096;
// Events handed to the synthesiser between two looks at the stop flag: a few milliseconds.
constexpr std::size_t EventsPerStopCheck = 1024;

}  // namespace

MidiRenderer::MidiRenderer(std::shared_ptr<const MidiSong> song, std::unique_ptr<SynthInstance> synth)
    : MidiRenderer(std::move(song), std::move(synth), nullptr) {}

MidiRenderer::MidiRenderer(std::shared_ptr<const MidiSong> song, std::unique_ptr<SynthInstance> synth,
                           std::shared_ptr<const ChannelRouting> routing)
    : song_(std::move(song)),
      instance_(std::move(synth)),
      synth_(instance_->synth()),
      rate_(instance_->options().sampleRate),
      baseGain_(instance_->options().gain),
      length_(song_->LengthFrames(rate_)),
      scratch_(ChunkFrames * Channels),
      routing_(std::move(routing)),
      fallback_(static_cast<std::size_t>(fluid_synth_count_midi_channels(synth_))) {
    if (routing_) {
        const auto channels = static_cast<std::size_t>(routing_->outputs);
        const auto outputs = routing_->groups > 0 ? static_cast<std::size_t>(routing_->groups) : channels;
        const bool shared = routing_->sharedEffects;
        // The effects output of shared effects comes after the channels' outputs.
        const std::size_t pairs = outputs + (shared ? 1 : 0);
        width_ = static_cast<int>(Channels * (pairs + 1));
        planar_.assign(Channels * pairs * ChunkFrames, 0.0f);
        presetNames_.resize(channels);
        for (std::size_t k = 0; k < pairs; ++k) {
            float* left = planar_.data() + (2 * k) * ChunkFrames;
            float* right = left + ChunkFrames;
            outs_.push_back(left);
            outs_.push_back(right);
            // Reverb then chorus of effects unit k, both into output k: a part carries its own
            // effects. The one shared unit goes to the last output alone.
            if (shared && k + 1 < pairs) continue;
            for (int effect = 0; effect < 2; ++effect) {
                fx_.push_back(left);
                fx_.push_back(right);
            }
        }
        // fluidsynth's dry outputs are the channels' only: the effects output is fx's.
        dryOutputs_ = static_cast<int>(2 * outputs);
    }
    setupChannels();
}

MidiRenderer::~MidiRenderer() = default;

std::size_t MidiRenderer::render(float* out, std::size_t frames) {
    const auto& events = song_->events;
    const std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(
        static_cast<std::int64_t>(frames), std::max<std::int64_t>(0, length_ + tail_ - position_)));
    std::size_t done = 0;
    while (done < want && !stopped_) {
        for (std::size_t n = 1; next_ < events.size() && frameOf(events[next_]) <= position_; ++n) {
            dispatch(next_++, false);
            if (n % EventsPerStopCheck == 0 && stop_ && stop_->load(std::memory_order_relaxed)) {
                stopped_ = true;
                return done;
            }
        }
        std::size_t chunk = std::min(want - done, ChunkFrames);
        if (next_ < events.size())
            chunk = static_cast<std::size_t>(std::min<std::int64_t>(
                static_cast<std::int64_t>(chunk), frameOf(events[next_]) - position_));
        float* written = out + done * static_cast<std::size_t>(width_);
        synthesise(written, chunk);
        synthFrames_ += static_cast<std::int64_t>(chunk);
        done += chunk;
        position_ += static_cast<std::int64_t>(chunk);
        // The outputs' pairs follow the mix when routed; unrouted the frame is the one output.
        if (audit_) audit_->afterChunk(position_, chunk, routing_ ? written + Channels : written, static_cast<std::size_t>(width_));
    }
    if (partners_ && done > 0) partners_->addInto(out, done);
    return done;
}

// `frames` (at most ChunkFrames) frames from the synthesiser into `out`.
void MidiRenderer::synthesise(float* out, std::size_t frames) {
    if (!routing_) {
        const int stride = width_;
        fluid_synth_write_float(synth_, static_cast<int>(frames), out, 0, stride, out, 1, stride);
        if (stride == Channels) return;
        // One stem of a wide frame: the mix so far is this stem, its pair the same; the
        // partners add theirs to the mix and fill the other pairs.
        const std::size_t width = static_cast<std::size_t>(stride);
        const std::size_t pair = Channels + Channels * static_cast<std::size_t>(part_);
        for (std::size_t f = 0; f < frames; ++f) {
            float* frame = out + f * width;
            std::fill(frame + Channels, frame + width, 0.0f);
            frame[pair] = frame[0];
            frame[pair + 1] = frame[1];
        }
        return;
    }
    // fluidsynth adds into the buffers it is given.
    for (std::size_t b = 0; b < outs_.size(); ++b) std::fill(outs_[b], outs_[b] + frames, 0.0f);
    fluid_synth_process(synth_, static_cast<int>(frames), static_cast<int>(fx_.size()), fx_.data(), dryOutputs_,
                        outs_.data());
    // Interleave: the mix first, the sum of the outputs in their order, then each output.
    const std::size_t width = static_cast<std::size_t>(width_);
    const std::size_t outputs = outs_.size() / 2;
    for (std::size_t f = 0; f < frames; ++f) {
        float* frame = out + f * width;
        float left = 0.0f, right = 0.0f;
        for (std::size_t k = 0; k < outputs; ++k) {
            const float l = outs_[2 * k][f], r = outs_[2 * k + 1][f];
            frame[2 + 2 * k] = l;
            frame[3 + 2 * k] = r;
            left += l;
            right += r;
        }
        frame[0] = left;
        frame[1] = right;
    }
}

// Calls apply(synthesiser channel) for each channel that follows song channel `songChannel`
// (the channel itself when the song is not routed).
template <typename Apply>
void MidiRenderer::forEachFollower(int songChannel, Apply apply) const {
    if (!routing_) {
        apply(songChannel);
        return;
    }
    if (songChannel < 0 || static_cast<std::size_t>(songChannel) >= routing_->followers.size()) return;
    for (int channel : routing_->followers[static_cast<std::size_t>(songChannel)]) apply(channel);
}

int MidiRenderer::heldVoices() {
    const int others = partners_ ? partners_->heldVoices() : 0;
    if (fluid_synth_get_active_voice_count(synth_) == 0) return others;
    voices_.resize(static_cast<std::size_t>(std::max(1, fluid_synth_get_polyphony(synth_))));
    fluid_synth_get_voicelist(synth_, voices_.data(), static_cast<int>(voices_.size()), -1);
    int held = 0;
    for (fluid_voice_t* v : voices_) {
        if (v == nullptr) break;
        if (fluid_voice_is_on(v) || fluid_voice_is_sustained(v) || fluid_voice_is_sostenuto(v)) ++held;
    }
    return held + others;
}

bool MidiRenderer::stackFont(const std::string& name, int bankOffset, std::string& error) {
    if (!instance_->stackFont(name, bankOffset, error)) return false;
    setupChannels();
    return true;
}

bool MidiRenderer::setPresetOverride(std::shared_ptr<const PresetOverride> override, std::string& error) {
    std::vector<int> ids;
    for (const std::string& font : override->fonts()) {
        if (!instance_->stackFont(font, PoolBankOffset, error)) return false;
        ids.push_back(instance_->lastStackedId());
    }
    std::vector<int> songChannelOf(fallback_.size(), -1);
    for (int song = 0; song < SynthMidiChannels; ++song)
        forEachFollower(song, [&](int ch) {
            if (ch >= 0 && static_cast<std::size_t>(ch) < songChannelOf.size()) songChannelOf[static_cast<std::size_t>(ch)] = song;
        });
    override_ = std::make_unique<BoundPresetOverride>(std::move(override), std::move(ids), instance_->fontId(),
                                                      std::move(songChannelOf));
    setupChannels();
    return true;
}

void MidiRenderer::replaceSong(std::shared_ptr<const MidiSong> song) {
    song_ = std::move(song);
    length_ = song_->LengthFrames(rate_);
    next_ = 0;
    position_ = 0;
}

void MidiRenderer::seek(std::int64_t frame) {
    frame = std::clamp<std::int64_t>(frame, 0, length_);
    resetSynth(Mode::Gs);
    flushSynth();
    const auto& events = song_->events;
    next_ = 0;
    while (next_ < events.size() && frameOf(events[next_]) < frame) dispatch(next_++, true);
    position_ = frame;
}

// After a reset the synthesiser still holds the rest of the block it mixed before, and
// the voices it just stopped fade out over a few milliseconds. Both are rendered and
// dropped, so that nothing from before a seek is heard after it.
void MidiRenderer::flushSynth() {
    const std::int64_t block = std::max(1, fluid_synth_get_internal_bufsize(synth_));
    float* buf = scratch_.data();
    auto pull = [&](std::int64_t frames) {
        fluid_synth_write_float(synth_, static_cast<int>(frames), buf, 0, Channels, buf, 1, Channels);
        synthFrames_ += frames;
        return std::all_of(buf, buf + frames * Channels, [](float v) { return v == 0.0f; });
    };
    const std::int64_t stale = (block - synthFrames_ % block) % block;
    if (stale > 0) pull(stale);
    for (std::int64_t flushed = 0; flushed < MaxFlushFrames; flushed += block)
        if (pull(block)) break;
}

void MidiRenderer::dispatch(std::size_t index, bool replaying) {
    const MidiEvent& e = song_->events[index];
    dispatching_ = index;
    if (e.isSysEx()) {
        applySysEx(e);
        return;
    }
    if (partOf_ && (e.status & 0xF0) == 0x90 && e.data2 != 0) {
        const auto& owners = partOf_->noteChannel;
        if (index >= owners.size() || owners[index] != part_) {
            // Another stem's note: on a channel this stem shares, the key's voices let go.
            if (!replaying) forEachFollower(e.channel(), [&](int channel) { fluid_synth_noteoff(synth_, channel, e.data1); });
            return;
        }
    }
    if (!notesOf_.empty() && (e.status & 0xF0) == 0x90 && e.data2 != 0 &&
        (e.channel() >= static_cast<int>(notesOf_.size()) || !notesOf_[static_cast<std::size_t>(e.channel())]))
        return;  // another part plays this note
    if (routing_ && (e.status & 0xF0) == 0x90 && e.data2 != 0) {
        // A note sounds on one follower only; the others share the channel's state.
        if (!replaying && index < routing_->noteChannel.size() && routing_->noteChannel[index] >= 0) {
            const int target = routing_->noteChannel[index];
            // On one channel the synthesiser lets go of the key's earlier voices (as a note-off
            // does, the pedal holding them if it is down) when the key is struck again; the
            // channel's other followers (its other stems) do the same, as without stems.
            forEachFollower(e.channel(), [&](int channel) {
                if (channel != target) fluid_synth_noteoff(synth_, channel, e.data1);
            });
            noteOn(target, e);
        }
        return;
    }
    if (routing_ && (e.status & 0xF0) == 0xB0 && e.data1 == ControlBankSelect && mode_ == Mode::Xg)
        setDrumChannel(e.channel(), e.data2 == XgDrumBank || e.data2 == XgDrumBankSfx);
    forEachFollower(e.channel(), [&](int channel) { dispatchTo(channel, e, replaying); });
}

void MidiRenderer::playNotesOfPart(std::shared_ptr<const ChannelRouting> routing, int part, bool wideFrames) {
    if (routing_ || !routing) return;
    partOf_ = std::move(routing);
    part_ = part;
    presetNames_.assign(1, std::string());
    if (!wideFrames) return;
    width_ = static_cast<int>(Channels * (partOf_->outputs + 1));
    scratch_.assign(ChunkFrames * static_cast<std::size_t>(width_), 0.0f);  // seek's dropped frames
}

void MidiRenderer::noteOn(int channel, const MidiEvent& e) {
    if (hasFallback(channel)) noteMissingPreset(channel);
    playNote(channel, e);
    std::string& name = presetNames_[static_cast<std::size_t>(channel)];
    if (name.empty())
        if (fluid_preset_t* preset = fluid_synth_get_channel_preset(synth_, channel))
            if (const char* presetName = fluid_preset_get_name(preset)) name = presetName;
}

void MidiRenderer::playNote(int channel, const MidiEvent& e) {
    if (!audit_) {
        fluid_synth_noteon(synth_, channel, e.data1, e.data2);
        return;
    }
    const int songChannel = e.channel();
    const bool drum = songChannel >= 0 && songChannel < SynthMidiChannels && drum_[songChannel];
    audit_->noteOn(channel, e.data1, e.data2, dispatching_, drum, hasFallback(channel), position_);
}

void MidiRenderer::setPolyphony(int voices) {
    fluid_synth_set_polyphony(synth_, voices);
    voices_.clear();
}

void MidiRenderer::enableAudit() {
    // Channel c plays into output c % groups (fluidsynth's audio groups); unrouted, one output.
    const int groups = !routing_ ? 1 : routing_->groups > 0 ? routing_->groups : routing_->outputs;
    audit_ = std::make_unique<NoteAudit>(synth_, rate_, groups);
}

// One channel message to synthesiser channel `ch`.
void MidiRenderer::dispatchTo(int ch, const MidiEvent& e, bool replaying) {
    switch (e.status & 0xF0) {
        case 0x80:
            if (!replaying) fluid_synth_noteoff(synth_, ch, e.data1);
            break;
        case 0x90:
            if (replaying) break;
            if (e.data2 == 0) {
                fluid_synth_noteoff(synth_, ch, e.data1);
            } else {
                if (hasFallback(ch)) noteMissingPreset(ch);
                playNote(ch, e);
                if (partOf_ && presetNames_.size() == 1 && presetNames_[0].empty())
                    if (fluid_preset_t* preset = fluid_synth_get_channel_preset(synth_, ch))
                        if (const char* presetName = fluid_preset_get_name(preset)) presetNames_[0] = presetName;
            }
            break;
        case 0xA0:
            if (!replaying) fluid_synth_key_pressure(synth_, ch, e.data1, e.data2);
            break;
        case 0xB0:
            if (!routing_ && e.data1 == ControlBankSelect && mode_ == Mode::Xg) {
                // XG selects drum kits with bank MSB 127 (and SFX kits with 126) on any part.
                setDrumChannel(ch, e.data2 == XgDrumBank || e.data2 == XgDrumBankSfx);
            }
            fluid_synth_cc(synth_, ch, e.data1, e.data2);
            break;
        case 0xC0:
            programChange(ch, e.data1);
            break;
        case 0xD0:
            fluid_synth_channel_pressure(synth_, ch, e.data1);
            break;
        case 0xE0:
            fluid_synth_pitch_bend(synth_, ch, (e.data2 << 7) | e.data1);
            break;
        default:
            break;
    }
}

void MidiRenderer::applySysEx(const MidiEvent& e) {
    const std::uint8_t* body = song_->SysExBody(e);
    const SysExCommand cmd = InterpretSysEx(body, song_->SysExLength(e));
    switch (cmd.kind) {
        case SysExCommand::Kind::GmReset: resetSynth(Mode::Gm); break;
        case SysExCommand::Kind::GsReset: resetSynth(Mode::Gs); break;
        case SysExCommand::Kind::XgReset: resetSynth(Mode::Xg); break;
        case SysExCommand::Kind::MasterVolume:
            masterVolume_ = cmd.level;
            applyGain();
            break;
        case SysExCommand::Kind::RhythmPart:
            setDrumChannel(e.port * 16 + cmd.channel, cmd.drumMap != 0);
            break;
        case SysExCommand::Kind::Ignore: break;
        case SysExCommand::Kind::Other: {
            // Universal messages (tuning and the like) are addressed to "all devices" so
            // that the synthesiser takes them whatever device id the file used, as the
            // GS and XG messages above are.
            sysexScratch_.assign(body, body + song_->SysExLength(e));
            if (sysexScratch_.size() >= 2 && (sysexScratch_[0] == 0x7E || sysexScratch_[0] == 0x7F))
                sysexScratch_[1] = 0x7F;
            int handled = 0;
            fluid_synth_sysex(synth_, sysexScratch_.data(), static_cast<int>(sysexScratch_.size()), nullptr, nullptr,
                              &handled, 0);
            break;
        }
    }
}

void MidiRenderer::resetSynth(Mode mode) {
    fluid_synth_system_reset(synth_);
    if (override_) override_->reset();  // the programs the song had selected are gone
    mode_ = mode;
    masterVolume_ = 1.0f;
    applyGain();
    setupChannels();
}

void MidiRenderer::setInterpolation(int method) {
    interpolation_ = method;
    fluid_synth_set_interp_method(synth_, -1, interpolation_);
}

// The state every reset returns to: the tenth channel of each port plays drums, the
// others melodic sounds, all with the chosen interpolation.
void MidiRenderer::setupChannels() {
    fluid_synth_set_interp_method(synth_, -1, interpolation_);
    for (int ch = 0; ch < SynthMidiChannels; ++ch) {
        const bool drum = ch % 16 == DrumChannelInPort;
        drum_[ch] = !drum;  // force setDrumChannel to apply
        setDrumChannel(ch, drum);
    }
}

void MidiRenderer::setDrumChannel(int channel, bool drum) {
    if (channel < 0 || channel >= SynthMidiChannels || drum_[channel] == drum) return;
    drum_[channel] = drum;
    forEachFollower(channel, [&](int ch) {
        fluid_synth_set_channel_type(synth_, ch, drum ? CHANNEL_TYPE_DRUM : CHANNEL_TYPE_MELODIC);
        // Re-select the channel's program so that it comes from the drum bank (or leaves it).
        int font = 0, bank = 0, program = 0;
        if (fluid_synth_get_program(synth_, ch, &font, &bank, &program) == FLUID_OK) {
            if (override_) program = override_->songProgram(ch).value_or(program);
            if (!drum) fluid_synth_bank_select(synth_, ch, 0);
            programChange(ch, program);
        }
    });
}

void MidiRenderer::programChange(int channel, int program) {
    PresetFallbackWatch watch;
    fluid_synth_program_change(synth_, channel, program);
    // A timbre variant plays another preset for what the song selected (the font's own may lack it).
    const int songChannel = override_ ? override_->songChannelOf(channel) : -1;
    const bool replaced =
        songChannel >= 0 && override_->apply(synth_, channel, drum_[static_cast<std::size_t>(songChannel)], program);
    if (channel >= 0 && static_cast<std::size_t>(channel) < fallback_.size())
        fallback_[static_cast<std::size_t>(channel)] = replaced ? std::nullopt : watch.fallback();
}

bool MidiRenderer::hasFallback(int channel) const {
    return channel >= 0 && static_cast<std::size_t>(channel) < fallback_.size() &&
           fallback_[static_cast<std::size_t>(channel)].has_value();
}

void MidiRenderer::noteMissingPreset(int channel) {
    const PresetFallback& f = *fallback_[static_cast<std::size_t>(channel)];
    const bool known = std::any_of(missing_.begin(), missing_.end(), [&](const PresetFallback& m) {
        return m.bank == f.bank && m.program == f.program;
    });
    if (!known) missing_.push_back(f);
}

void MidiRenderer::applyGain() { fluid_synth_set_gain(synth_, baseGain_ * masterVolume_); }

}  // namespace quavrel
