// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/stems/stem_plan.h"

#include <algorithm>
#include <array>
#include <map>
#include <numeric>
#include <set>
#include <string_view>
#include <tuple>

#include "engine/stems/gm_names.h"
#include "platform/synth/midi_song.h"
#include "platform/synth/synth_instance.h"
#include "platform/synth/drum_channels.h"
#include "platform/synth/midi_conventions.h"

namespace quavrel {

namespace {

constexpr int Channels = SynthMidiChannels;
constexpr int Keys = 128;
constexpr int ControlSustain = 64;
constexpr int ControlAllSoundOff = 120;
constexpr int ControlResetAll = 121;
constexpr int ControlAllNotesOff = 123;

struct ChannelState {
    int program = 0;
    int bank = 0;
    bool sustain = false;
    std::vector<std::size_t> sustained;  // notes released while the pedal holds them
};

// What makes two notes belong to one stem.
using StemKey = std::tuple<int, bool, int, int>;  // channel, drum, bank, program

class Scanner {
public:
    Scanner(const MidiSong& song, StemMode mode, bool sharedEffects, TextEncoding encoding)
        : song_(song), mode_(mode), sharedEffects_(sharedEffects), encoding_(encoding) {
        reset(0);
    }

    StemPlan run() {
        const auto& events = song_.events;
        noteChannel_.assign(mode_ == StemMode::Off ? 0 : events.size(), -1);
        for (std::size_t i = 0; i < events.size(); ++i) event(i, events[i]);
        return finish();
    }

private:
    void event(std::size_t index, const MidiEvent& e) {
        // Drum channels as the renderer reads them; a GM, GS or XG reset resets the rest too.
        if (drums_.follow(song_, e)) return reset(e.time);
        if (e.isSysEx()) return;
        const int c = e.channel();
        if (c < 0 || c >= Channels) return;
        ChannelState& ch = channels_[static_cast<std::size_t>(c)];
        switch (e.status & 0xF0) {
            case 0x90:
                if (e.data2 != 0) return noteOn(index, e, c);
                [[fallthrough]];
            case 0x80: return keyOff(c, e.data1, e.time);
            case 0xB0:
                if (e.data1 == ControlBankSelect) {
                    ch.bank = e.data2;
                } else if (e.data1 == ControlSustain) {
                    setSustain(ch, e.data2 >= 64, e.time);
                } else if (e.data1 == ControlResetAll) {
                    setSustain(ch, false, e.time);
                } else if (e.data1 == ControlAllNotesOff) {
                    for (int key = 0; key < Keys; ++key) keyOff(c, key, e.time);
                } else if (e.data1 == ControlAllSoundOff) {
                    for (int key = 0; key < Keys; ++key) keyOff(c, key, e.time);
                    setSustain(ch, false, e.time);
                }
                return;
            case 0xC0: ch.program = e.data1; return;
            default: return;
        }
    }

    // A reset stops every voice at once and returns the channels to their defaults.
    void reset(std::int64_t time) {
        for (auto& list : open_)
            for (std::size_t n : list) close(n, time, time);
        open_.assign(static_cast<std::size_t>(Channels) * Keys, {});
        for (int c = 0; c < Channels; ++c) {
            ChannelState& ch = channels_[static_cast<std::size_t>(c)];
            for (std::size_t n : ch.sustained) notes_[n].soundOff = time;
            ch = ChannelState{};
        }
    }

    void noteOn(std::size_t index, const MidiEvent& e, int c) {
        const ChannelState& ch = channels_[static_cast<std::size_t>(c)];
        PlannedNote note;
        note.event = index;
        note.on = e.time;
        note.pitch = e.data1;
        note.velocity = e.data2;
        note.program = static_cast<std::uint8_t>(ch.program);
        note.channel = static_cast<std::uint8_t>(c);
        int renderChannel = c;
        if (mode_ != StemMode::Off) {
            note.stem = stemFor(c, ch);
            renderChannel = note.stem;
            noteChannel_[index] = static_cast<std::int16_t>(note.stem);
        }
        // The synthesiser lets go of the key's earlier note on the same channel when the key
        // is struck again, as a note-off would (the pedal, when down, holds its sound); the
        // renderer does the same across the stems of one channel.
        keyOff(c, note.pitch, e.time);
        const std::size_t slot = static_cast<std::size_t>(renderChannel) * Keys + note.pitch;
        if (slot >= open_.size()) open_.resize((slot / Keys + 1) * Keys);
        open_[slot].push_back(notes_.size());
        notes_.push_back(note);
    }

    // Calls apply(render channel) for each render channel of song channel `c`: the channel
    // itself without stems, else its stems.
    template <typename Apply>
    void forEachRenderChannel(int c, Apply apply) const {
        if (mode_ == StemMode::Off) return apply(c);
        for (int stem : stemsOf_[static_cast<std::size_t>(c)]) apply(stem);
    }

    // Key `key` released on song channel `c`: every note of it on the channel's stems.
    void keyOff(int c, int key, std::int64_t time) {
        ChannelState& ch = channels_[static_cast<std::size_t>(c)];
        forEachRenderChannel(c, [&](int renderChannel) {
            const std::size_t slot = static_cast<std::size_t>(renderChannel) * Keys + static_cast<std::size_t>(key);
            if (slot >= open_.size()) return;
            auto& open = open_[slot];
            for (std::size_t n : open) {
                notes_[n].off = time;
                if (ch.sustain) ch.sustained.push_back(n);
                else notes_[n].soundOff = time;
            }
            open.clear();
        });
    }

    void setSustain(ChannelState& ch, bool on, std::int64_t time) {
        ch.sustain = on;
        if (on) return;
        for (std::size_t n : ch.sustained)
            if (notes_[n].soundOff < 0) notes_[n].soundOff = time;
        ch.sustained.clear();
    }

    void close(std::size_t n, std::int64_t off, std::int64_t soundOff) {
        if (notes_[n].off < 0) notes_[n].off = off;
        if (notes_[n].soundOff < 0) notes_[n].soundOff = soundOff;
    }

    int stemFor(int c, const ChannelState& ch) {
        StemKey key{c, false, 0, 0};
        if (mode_ == StemMode::PerInstrument) key = drums_.isDrum(c) ? StemKey{c, true, 0, 0} : StemKey{c, false, ch.bank, ch.program};
        const auto [it, added] = stemIndex_.try_emplace(key, static_cast<int>(parts_.size()));
        if (added) {
            StemPart part;
            part.channel = c;
            part.isDrum = drums_.isDrum(c);
            part.bank = ch.bank;
            part.program = ch.program;
            parts_.push_back(part);
            stemsOf_[static_cast<std::size_t>(c)].push_back(it->second);
        }
        return it->second;
    }

    StemPlan finish() {
        StemPlan plan;
        plan.mode = mode_;
        // Stems are numbered by channel, then in the order they first sound.
        std::vector<int> order(parts_.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return parts_[static_cast<std::size_t>(a)].channel < parts_[static_cast<std::size_t>(b)].channel; });
        std::vector<int> number(parts_.size());
        for (std::size_t i = 0; i < order.size(); ++i) number[static_cast<std::size_t>(order[i])] = static_cast<int>(i);
        for (int old : order) plan.stems.push_back(std::move(parts_[static_cast<std::size_t>(old)]));
        for (PlannedNote& note : notes_)
            if (note.stem >= 0) note.stem = number[static_cast<std::size_t>(note.stem)];
        plan.notes = std::move(notes_);
        const bool effectsStem = sharedEffects_ && !plan.stems.empty();
        const std::size_t count = plan.stems.size() + (effectsStem ? 1 : 0);
        const std::size_t digits = std::max<std::size_t>(2, std::to_string(count).size());
        for (std::size_t i = 0; i < plan.stems.size(); ++i) describe(plan.stems[i], i + 1, digits);
        if (!plan.stems.empty()) {
            auto routing = std::make_shared<ChannelRouting>();
            routing->outputs = static_cast<int>(plan.stems.size());
            routing->sharedEffects = effectsStem;
            routing->followers.resize(Channels);
            for (std::size_t i = 0; i < plan.stems.size(); ++i)
                routing->followers[static_cast<std::size_t>(plan.stems[i].channel)].push_back(static_cast<int>(i));
            for (auto& target : noteChannel_)
                if (target >= 0) target = static_cast<std::int16_t>(number[static_cast<std::size_t>(target)]);
            routing->noteChannel = std::move(noteChannel_);
            plan.routing = std::move(routing);
        }
        if (effectsStem) {
            // The reverb and chorus of all parts, rendered apart from their dry sound.
            StemPart effects;
            effects.channel = -1;
            effects.isEffects = true;
            effects.title = "Effects - Reverb and Chorus";
            effects.fileStem = Numbered(count, digits, effects.title);
            plan.stems.push_back(std::move(effects));
        }
        return plan;
    }

    // "07 Strings - Violin": the number with leading zeros to `digits`, made safe as a file name.
    static std::string Numbered(std::size_t number, std::size_t digits, const std::string& title) {
        std::string prefix = std::to_string(number);
        prefix.insert(0, digits - std::min(digits, prefix.size()), '0');
        return SafeFileName(prefix + " " + title);
    }

    void describe(StemPart& part, std::size_t number, std::size_t digits) const {
        std::set<std::string> names;
        for (std::size_t t = 0; t < song_.trackNoteChannels.size() && t < song_.trackNames.size(); ++t) {
            if (!(song_.trackNoteChannels[t] >> part.channel & 1)) continue;
            // Decoded as the tags decode it: the file, the manifest and the tag name it alike.
            std::string name = DecodeMidiName(song_.trackNames[t], encoding_);
            if (!name.empty()) names.insert(name);
            part.trackNames.push_back(std::move(name));
        }
        // A channel whose notes come from one named track takes its name (a choir's
        // "Soprano"); otherwise the General MIDI family says what it is.
        const std::string group = part.isDrum ? DrumsFamily : names.size() == 1 ? *names.begin() : GmFamilyName(part.program);
        const std::string sound = part.isDrum ? GmDrumKitName(part.program) : GmInstrumentName(part.program);
        part.title = group == sound ? group : group + " - " + sound;
        part.fileStem = Numbered(number, digits, part.title);
        if (part.fileStem.size() > MaxStemNameBytes) {
            // A long track name is cut short ("…" says so); the number and the instrument stay.
            const std::string rest = group == sound ? std::string() : " - " + sound;
            const std::string mark = "\xE2\x80\xA6";  // U+2026 HORIZONTAL ELLIPSIS
            const std::size_t used = Numbered(number, digits, "x").size() - 1 + rest.size() + mark.size();
            const std::size_t room = MaxStemNameBytes > used ? MaxStemNameBytes - used : 0;
            part.fileStem = Numbered(number, digits, Utf8Prefix(group, room) + mark + rest);
        }
    }

    // The longest start of the UTF-8 text `text` that has at most `bytes` bytes and ends on a
    // character boundary (never inside a character's continuation bytes).
    static std::string Utf8Prefix(const std::string& text, std::size_t bytes) {
        if (text.size() <= bytes) return text;
        std::size_t end = bytes;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
        return text.substr(0, end);
    }

    const MidiSong& song_;
    StemMode mode_;
    bool sharedEffects_;
    TextEncoding encoding_;
    DrumChannels drums_;
    std::array<ChannelState, Channels> channels_{};
    std::vector<std::vector<std::size_t>> open_;  // per render channel and key: sounding notes
    std::vector<PlannedNote> notes_;
    std::vector<StemPart> parts_;
    std::map<StemKey, int> stemIndex_;
    std::array<std::vector<int>, Channels> stemsOf_{};
    std::vector<std::int16_t> noteChannel_;
};

}  // namespace

StemPlan PlanStems(const MidiSong& song, StemMode mode, bool sharedEffects, TextEncoding encoding) {
    return Scanner(song, mode, sharedEffects, encoding).run();
}

std::string SafeFileName(const std::string& name) {
    std::string out;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        const bool unsafe = u < 0x20 || u == 0x7F || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos;
        out += unsafe ? '_' : c;
    }
    while (!out.empty() && (out.back() == '.' || out.back() == ' ')) out.pop_back();
    if (out.empty() || out[0] == '.') out = "_" + out;
    return out;
}

}  // namespace quavrel
