// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target for the MIDI reader: any bytes either parse into a song that keeps the
// reader's promises or fail with a reason, the same whatever window the reader reads through. Built and run by scripts/fuzz.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/synth/smf_parser.h"

namespace {

void Check(bool promise) {
    if (!promise) std::abort();
}

void CheckSong(const quavrel::MidiSong& song, std::size_t fileBytes) {
    std::int64_t last = 0;
    std::size_t sysexSeen = 0;
    for (const quavrel::MidiEvent& e : song.events) {
        Check(e.time >= last);          // sorted
        Check(e.time <= song.endTime);  // within the song
        last = e.time;
        Check(e.port < 4);
        if (e.isSysEx()) {
            Check(e.sysex < song.sysex.size());
            const quavrel::SysExSpan& span = song.sysex[e.sysex];
            Check(span.length > 0);
            Check(std::size_t{span.offset} + span.length <= song.sysexData.size());  // inside the buffer
            ++sysexSeen;
        } else {
            Check(e.status >= 0x80 && e.status < 0xF0);
            Check(e.data1 < 0x80 && e.data2 < 0x80);  // data bytes
        }
    }
    Check(sysexSeen == song.sysex.size());
    Check(song.endTime >= 0 && song.LengthSeconds() <= static_cast<double>(quavrel::MaxSongSeconds));
    Check(song.trackCount >= 1 && song.trackCount <= song.declaredTracks);
    Check(static_cast<int>(song.trackNames.size()) == song.trackCount);
    for (const auto& cut : song.cutTracks) Check(cut.presentBytes < cut.declaredBytes);
    // The first data byte read as 127 lies in the file, in a track of the song.
    if (song.clampedDataBytes > 0)
        Check(song.firstClamped.offset < fileBytes && song.firstClamped.track >= 1 &&
              song.firstClamped.track <= song.trackCount);
    (void)quavrel::DamageText(song);
}

bool SameEvent(const quavrel::MidiEvent& a, const quavrel::MidiEvent& b) {
    return a.time == b.time && a.status == b.status && a.data1 == b.data1 && a.data2 == b.data2 &&
           a.port == b.port && a.sysex == b.sysex;
}

// The song does not depend on the reader's window: one of 3 bytes splits every piece.
void CheckSameSong(const quavrel::MidiParseResult& a, const quavrel::MidiParseResult& b) {
    Check(a.error == b.error && a.code == b.code && !a.song == !b.song);
    if (!a.song) return;
    Check(a.song->events.size() == b.song->events.size());
    for (std::size_t i = 0; i < a.song->events.size(); ++i) Check(SameEvent(a.song->events[i], b.song->events[i]));
    Check(a.song->sysexData == b.song->sysexData && a.song->endTime == b.song->endTime);
    Check(a.song->trackNames == b.song->trackNames && a.song->lyrics.size() == b.song->lyrics.size());
    Check(quavrel::DamageText(*a.song) == quavrel::DamageText(*b.song));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const int shortestRate : {0, 8000}) {
        const quavrel::MidiParseResult r = quavrel::ParseMidi(bytes, shortestRate);
        if (r.song) {
            CheckSong(*r.song, size);
        } else {
            Check(!r.error.empty());  // every failure says why
            Check(r.code != quavrel::AudioError::Ok);
        }
        CheckSameSong(r, quavrel::ParseMidi(bytes, shortestRate, 3));
    }
    return 0;
}
