// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/synth/note_audit.h"

#include <algorithm>
#include <cmath>

#include "platform/synth/sf2_presets.h"

namespace quavrel {

namespace {

// 60 dB below the peak.
constexpr float QuietRatio = 1e-3f;
// The level must stay that low this long: a lone sample near a zero crossing is no end.
// 20 ms holds more than half a period of every tone above 25 Hz.
constexpr double QuietSeconds = 0.020;
constexpr int ControlVolume = 7;
constexpr int ControlExpression = 11;

}  // namespace

NoteAudit::NoteAudit(fluid_synth_t* synth, int sampleRate, int groups)
    : synth_(synth),
      groups_(std::max(1, groups)),
      quietFrames_(std::max<std::int64_t>(1, std::llround(QuietSeconds * sampleRate))),
      outputs_(static_cast<std::size_t>(std::max(1, groups))) {
    const auto polyphony = static_cast<std::size_t>(std::max(1, fluid_synth_get_polyphony(synth_)));
    tracked_.reserve(polyphony);
    list_.assign(polyphony + 1, nullptr);
}

void NoteAudit::noteOn(int channel, int key, int velocity, std::size_t event, bool drum, bool substituted,
                       std::int64_t frame) {
    NoteAuditRow row;
    row.event = event;
    row.onFrame = frame;
    row.key = static_cast<std::uint8_t>(key);
    row.velocity = static_cast<std::uint8_t>(velocity);
    row.channel = channel;
    row.substituted = substituted;
    row.polyphony = fluid_synth_get_polyphony(synth_);
    int font = 0, volume = 127, expression = 127;
    fluid_synth_get_program(synth_, channel, &font, &row.bank, &row.program);
    // A drum channel's kit comes from the drum bank, whatever bank it selected (the
    // synthesiser reports the selected one).
    if (drum) row.bank = SoundFontDrumBank;
    fluid_synth_get_cc(synth_, channel, ControlVolume, &volume);
    fluid_synth_get_cc(synth_, channel, ControlExpression, &expression);
    fluid_preset_t* preset = fluid_synth_get_channel_preset(synth_, channel);
    allocation_ = {};
    {
        const VoiceAllocationWatch watch(allocation_);
        fluid_synth_noteon(synth_, channel, key, velocity);
    }
    const auto index = static_cast<std::uint32_t>(rows_.size());
    // The polyphony may have grown since the buffer was sized (a setting made after us).
    if (const auto polyphony = static_cast<std::size_t>(std::max(1, row.polyphony)); list_.size() <= polyphony) {
        list_.assign(polyphony + 1, nullptr);
        tracked_.reserve(polyphony);
    }
    fluid_synth_get_voicelist(synth_, list_.data(), static_cast<int>(list_.size()), -1);
    unsigned int newest = lastId_;
    for (fluid_voice_t* v : list_) {
        if (v == nullptr) break;
        const unsigned int id = fluid_voice_get_id(v);
        if (anyId_ && id <= lastId_) continue;  // an earlier note's
        newest = std::max(newest, id);
        ++row.voices;
        // The slot's earlier note is over: taken from it while it sounded when the synthesiser
        // had to kill a voice for this one, else it had finished on its own.
        const auto slot = std::find_if(tracked_.begin(), tracked_.end(), [&](const Voice& t) { return t.voice == v; });
        if (slot != tracked_.end()) {
            const std::uint32_t earlier = slot->row;
            if (allocation_.steals > 0 && rows_[earlier].endFrame < 0) ++rows_[earlier].stolen;
            *slot = tracked_.back();
            tracked_.pop_back();
            voiceEnded(earlier, frame);
        }
        // The synthesiser kills the sounding voices of the same exclusive class on the channel.
        const int exclusive = static_cast<int>(fluid_voice_gen_get(v, GEN_EXCLUSIVECLASS));
        if (exclusive != 0)
            for (const Voice& t : tracked_) {
                if (t.row == index) continue;  // this note's own
                NoteAuditRow& other = rows_[t.row];
                if (t.exclusiveClass == exclusive && other.channel == channel && other.endFrame < 0 &&
                    other.cut == NoteCut::None)
                    other.cut = NoteCut::ExclusiveClass;
            }
        tracked_.push_back({v, id, index, exclusive});
    }
    if (row.voices > 0) {
        lastId_ = newest;
        anyId_ = true;
    }
    if (!preset) row.silence = drum ? NoteSilence::NoDrumKit : NoteSilence::NoPreset;
    else if (row.voices == 0) row.silence = allocation_.failures > 0 ? NoteSilence::NoFreeVoice : NoteSilence::NoZone;
    else if (volume == 0) row.silence = NoteSilence::MutedVolume;
    else if (expression == 0) row.silence = NoteSilence::MutedExpression;
    if (!row.sounded()) {
        if (preset)
            if (const char* name = fluid_preset_get_name(preset)) row.preset = name;
        row.endFrame = frame;  // nothing to hear: over where it began
    }
    Level level;
    level.live = row.voices;
    if (row.sounded() && row.voices > 0) {
        Output& out = outputs_[static_cast<std::size_t>(outputOf(channel))];
        ++out.sounding;
        out.rowSum += index;
    } else if (row.sounded()) {
        row.endFrame = frame;
    }
    rows_.push_back(std::move(row));
    levels_.push_back(level);
}

void NoteAudit::afterChunk(std::int64_t endFrame, std::size_t frames, const float* base, std::size_t stride) {
    const std::int64_t chunkStart = endFrame - static_cast<std::int64_t>(frames);
    // The level rule, on the outputs where one note sounds alone.
    for (std::size_t o = 0; o < outputs_.size(); ++o) {
        if (outputs_[o].sounding != 1) continue;
        const auto row = static_cast<std::uint32_t>(outputs_[o].rowSum);
        Level& level = levels_[row];
        if (level.heardUntil != chunkStart) level.quietSince = -1;  // not heard alone just before
        level.heardUntil = endFrame;
        const float* left = base + 2 * o;
        float peak = level.peak;
        std::int64_t loud = -1;  // the last frame above the quiet line
        for (std::size_t f = 0; f < frames; ++f) {
            const float a = std::max(std::fabs(left[f * stride]), std::fabs(left[f * stride + 1]));
            peak = std::max(peak, a);
            if (a > peak * QuietRatio) loud = static_cast<std::int64_t>(f);
        }
        level.peak = peak;
        if (peak <= 0.0f) continue;  // not begun to sound yet
        if (loud >= 0) level.quietSince = chunkStart + loud + 1;
        else if (level.quietSince < 0) level.quietSince = chunkStart;
        if (endFrame - level.quietSince >= quietFrames_) soundEnded(row, level.quietSince);
    }
    // Voices that finished (or whose slot went to another note). The synthesiser marks its
    // finished voices as such only when its API is entered: asking for the count does that.
    if (tracked_.empty()) return;
    fluid_synth_get_active_voice_count(synth_);
    for (std::size_t i = tracked_.size(); i-- > 0;) {
        const Voice t = tracked_[i];
        if (fluid_voice_get_id(t.voice) == t.id && fluid_voice_is_playing(t.voice)) continue;
        tracked_[i] = tracked_.back();
        tracked_.pop_back();
        voiceEnded(t.row, endFrame);
    }
}

void NoteAudit::finish(std::int64_t endFrame) {
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        NoteAuditRow& row = rows_[r];
        if (row.endFrame >= 0) continue;
        if (row.cut == NoteCut::None) row.cut = NoteCut::EndOfFile;
        soundEnded(static_cast<std::uint32_t>(r), endFrame);
    }
}

std::vector<NoteAuditRow> NoteAudit::takeRows() {
    std::vector<NoteAuditRow> rows = std::move(rows_);
    rows_.clear();
    levels_.clear();
    levels_.shrink_to_fit();
    tracked_.clear();
    for (Output& out : outputs_) out = {};
    return rows;
}

void NoteAudit::voiceEnded(std::uint32_t row, std::int64_t frame) {
    if (--levels_[row].live <= 0) soundEnded(row, frame);
}

void NoteAudit::soundEnded(std::uint32_t row, std::int64_t frame) {
    NoteAuditRow& r = rows_[row];
    if (r.endFrame >= 0) return;
    r.endFrame = std::max(frame, r.onFrame);
    Output& out = outputs_[static_cast<std::size_t>(outputOf(r.channel))];
    --out.sounding;
    out.rowSum -= row;
}

std::string NoteSilenceText(const NoteAuditRow& row, bool withVelocity) {
    const std::string program = "bank " + std::to_string(row.bank) + " program " + std::to_string(row.program);
    const std::string in = row.preset.empty() ? std::string() : " in preset " + row.preset;
    switch (row.silence) {
        case NoteSilence::None: return {};
        case NoteSilence::NoPreset: return "no preset for " + program;
        case NoteSilence::NoDrumKit: return "no drum kit (" + program + ")";
        case NoteSilence::NoZone:
            return "no zone for key " + std::to_string(row.key) +
                   (withVelocity ? " at velocity " + std::to_string(row.velocity) : std::string()) + in;
        case NoteSilence::NoFreeVoice: return "no free voice (polyphony " + std::to_string(row.polyphony) + ")";
        case NoteSilence::MutedVolume: return "channel muted (volume 0)";
        case NoteSilence::MutedExpression: return "channel muted (expression 0)";
        case NoteSilence::NotPlayed: return "not played: the stream ended before it";
    }
    return {};
}

}  // namespace quavrel
