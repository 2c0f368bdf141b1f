// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/synth/smf_parser.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <optional>
#include <queue>

#include "platform/files/regular_file.h"
#include "platform/synth/chunk_cursor.h"
#include "platform/synth/beat_grid.h"
#include "platform/synth/music_end.h"
#include "platform/synth/rmid_container.h"
#include "platform/synth/tempo_map.h"

namespace quavrel {

namespace {

std::uint32_t BE32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
std::uint16_t BE16(const unsigned char* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }

using ParseError = SmfReadError;

// What the first pass learns about one track besides its events.
struct TrackResult {
    std::vector<TempoChange> tempos;
    std::vector<Meter> meters;                                  // FF 58
    std::vector<std::pair<std::uint64_t, std::string>> lyrics;  // FF 05
    std::vector<std::pair<std::uint64_t, std::string>> texts;   // FF 01
    std::vector<std::pair<std::uint64_t, bool>> loopMarks;       // FF 01/06/07 "loopStart"/"loopEnd"
    std::string name;
    std::string copyright;  // FF 02, the first that is not blank
    std::uint64_t endTick = 0;
    bool ended = false;            // its end-of-track event was read
    std::size_t clampedBytes = 0;  // data bytes above 127, read as 127
    std::uint64_t firstClampedAt = 0;  // file offset of the first message holding one
    std::size_t eventCount = 0;    // channel and SysEx events
    std::size_t sysexCount = 0;
    std::size_t sysexBytes = 0;
    // Lyric and text events the file may still keep (shared by all tracks).
    std::size_t* textsLeft = nullptr;

    void NoteClamped(std::uint64_t eventAt, std::size_t bytes) {
        if (clampedBytes == 0) firstClampedAt = eventAt;
        clampedBytes += bytes;
    }
};

constexpr std::uint32_t MaxLoopMarkBytes = 32;

// True for "loopStart", false for "loopEnd" (any letter case, blanks around ignored).
std::optional<bool> LoopMarkKind(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\0')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
    const auto same = [&](std::string_view word) {
        return text.size() == word.size() && std::equal(text.begin(), text.end(), word.begin(), [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a)) == b;
               });
    };
    if (same("loopstart")) return true;
    if (same("loopend")) return false;
    return std::nullopt;
}

int ChannelDataBytes(std::uint8_t status) {
    const int kind = status & 0xF0;
    return (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
}

// Data bytes that follow a system common or real-time status byte. These do not belong
// in a MIDI file, but some files carry them; they are skipped.
int SystemDataBytes(std::uint8_t status) {
    switch (status) {
        case 0xF1: case 0xF3: return 1;
        case 0xF2: return 2;
        default: return 0;
    }
}

// One channel or SysEx event as a track yields it, before its time is known.
struct TrackEvent {
    std::uint64_t tick = 0;
    std::uint8_t status = 0;
    std::uint8_t data1 = 0;
    std::uint8_t data2 = 0;
    std::uint8_t port = 0;
};

// Reads one MTrk body one event at a time, so that the tracks can be merged into one
// timeline as they are read, without a copy of every event per track. Meta events go into
// the TrackResult when one is given (the first pass). Running out of data (a chunk cut
// off by the end of the file) ends the track quietly after its last complete event; a
// data byte above 127 is read as 127 (and counted); other corrupt data is an error. Both
// passes read a track alike.
class TrackParser {
public:
    TrackParser(ChunkCursor cursor, int trackIndex, TrackResult* meta)
        : c_(std::move(cursor)), trackIndex_(trackIndex), meta_(meta) {}

    // Advances to the next channel or SysEx event; false at the end of the track or on an
    // error (error() set).
    bool next() {
        if (done_) return false;
        while (!c_.atEnd()) {
            bool invalid = false;
            auto delta = c_.vlq(invalid);
            if (invalid) return corrupt("Invalid delta time (longer than four bytes)");
            if (!delta) break;  // the data ends inside the delta time
            tick_ += *delta;
            const std::uint64_t eventAt = c_.fileOffset();
            auto first = c_.byte();
            if (!first) break;
            std::uint8_t status = *first;

            if (status == 0xFF) {
                auto type = c_.byte();
                if (!type) break;
                auto len = c_.vlq(invalid);
                if (invalid) return corrupt("Invalid meta event length");
                if (!len || *len > c_.remaining()) break;  // cut off by the end of the data
                lastTick_ = tick_;
                if (*type == 0x2F) {  // end of track
                    if (meta_) meta_->ended = true;
                    return finish(tick_);
                }
                if (!Meta(*type, *len)) break;
                continue;
            }
            if (status == 0xF0 || status == 0xF7) {
                auto len = c_.vlq(invalid);
                if (invalid) return corrupt("Invalid SysEx length");
                if (!len || *len > c_.remaining()) break;
                lastTick_ = tick_;
                if (status == 0xF0 || !inSysEx_) sysex_.clear();  // a new message drops one that never ended
                if (!c_.append(*len, sysex_)) break;
                const bool complete = *len > 0 && sysex_.back() == 0xF7;
                if (complete) sysex_.pop_back();
                if (status == 0xF0) {
                    inSysEx_ = !complete;
                    if (complete && emitSysEx()) return true;
                } else if (inSysEx_) {
                    // Continuation packet of a divided SysEx message.
                    if (complete) {
                        inSysEx_ = false;
                        if (emitSysEx()) return true;
                    }
                } else if (!sysex_.empty() && sysex_.front() == 0xF0) {
                    // "Escaped" bytes holding a whole SysEx message.
                    sysex_.erase(sysex_.begin());
                    if (emitSysEx()) return true;
                }
                continue;
            }
            if (status > 0xF0) {
                // Stray system common or real-time byte: skip it and its data bytes.
                if (!c_.skip(SystemDataBytes(status))) break;
                lastTick_ = tick_;
                continue;
            }

            std::uint8_t d1 = 0;
            if (status < 0x80) {
                // Running status: this byte is the first data byte. It survives meta and
                // SysEx events, as most files that rely on it expect.
                if (running_ == 0) return corrupt("Data byte without a status byte");
                d1 = status;
                status = running_;
            } else {
                running_ = status;
                auto b = c_.byte();
                if (!b) break;
                d1 = *b;
            }
            std::uint8_t d2 = 0;
            if (ChannelDataBytes(status) == 2) {
                auto b = c_.byte();
                if (!b) break;
                d2 = *b;
            }
            if ((d1 | d2) & 0x80) {
                // A value written past the 7-bit top (a velocity of 0xCC, a volume of 0xFF):
                // read as the top, 127, which keeps what the writer meant ("as loud as it
                // goes"); taking the low seven bits would turn 0x80 into 0, a note-off.
                if (meta_) meta_->NoteClamped(eventAt, ((d1 & 0x80) ? 1 : 0) + ((d2 & 0x80) ? 1 : 0));
                d1 = std::min<std::uint8_t>(d1, 127);
                d2 = std::min<std::uint8_t>(d2, 127);
            }
            lastTick_ = tick_;
            event_ = {tick_, status, d1, d2, port_};
            isSysEx_ = false;
            return true;
        }
        if (c_.failed()) {
            error_ = ParseError{"Cannot read the file: " + c_.failure(), AudioError::FileOpen};
            done_ = true;
            c_.release();
            return false;
        }
        // No end-of-track: the track ends with its last complete event.
        return finish(lastTick_);
    }

    const TrackEvent& event() const { return event_; }
    // The body of the current event when it is a SysEx message (without F0 and F7).
    const std::vector<std::uint8_t>* sysex() const { return isSysEx_ ? &sysex_ : nullptr; }
    const std::optional<ParseError>& error() const { return error_; }

private:
    bool emitSysEx() {
        if (sysex_.empty()) return false;
        event_ = {tick_, 0xF0, 0, 0, port_};
        isSysEx_ = true;
        return true;
    }
    bool finish(std::uint64_t endTick) {
        if (meta_) meta_->endTick = endTick;
        done_ = true;
        c_.release();
        return false;
    }
    bool corrupt(const std::string& what) {
        error_ = ParseError{what + " in track " + std::to_string(trackIndex_ + 1) + " at byte " +
                            std::to_string(c_.offset())};
        done_ = true;
        c_.release();
        return false;
    }
    // Reads or skips a meta event's body of `len` bytes (all of it is in the chunk); the
    // port applies to this track's events in both passes, the rest is kept by the first.
    // False when the read failed.
    bool Meta(std::uint8_t type, std::uint32_t len) {
        const bool text = type == 0x05 || type == 0x01;
        const bool keptText = text && meta_ && *meta_->textsLeft > 0;
        // A loop mark is short; longer texts are never one, so only these are looked at.
        const bool mark = meta_ && (type == 0x01 || type == 0x06 || type == 0x07) && len <= MaxLoopMarkBytes;
        const bool kept =
            type == 0x21 || (meta_ && (type == 0x51 || type == 0x58 || type == 0x03 || type == 0x02)) || keptText;
        if (!kept && !mark) return c_.skip(len);
        if (keptText) --*meta_->textsLeft;
        std::string body;
        if (!c_.append(len, body)) return false;
        if (mark) {
            if (const auto start = LoopMarkKind(body)) meta_->loopMarks.emplace_back(tick_, *start);
            if (!kept) return true;
        }
        const auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(body[i]); };
        switch (type) {
            case 0x21:
                if (len >= 1) port_ = at(0) & 0x03;  // MIDI port of this track's events
                break;
            case 0x51:
                if (len >= 3) {
                    const std::uint32_t tempo = (std::uint32_t{at(0)} << 16) | (at(1) << 8) | at(2);
                    if (tempo > 0) meta_->tempos.push_back({tick_, tempo});
                }
                break;
            case 0x58:
                if (len >= 2 && at(0) > 0) meta_->meters.push_back({tick_, at(0), std::min<int>(at(1), 6)});
                break;
            case 0x03:
                if (meta_->name.empty()) meta_->name = std::move(body);
                break;
            case 0x02:
                NoteCopyright(meta_->copyright, body);
                break;
            case 0x05:
                meta_->lyrics.emplace_back(tick_, std::move(body));
                break;
            case 0x01:
                if (keptText) meta_->texts.emplace_back(tick_, std::move(body));
                break;
            default:
                break;
        }
        return true;
    }

    ChunkCursor c_;
    int trackIndex_;
    TrackResult* meta_;
    std::uint64_t tick_ = 0;
    std::uint64_t lastTick_ = 0;
    std::uint8_t running_ = 0;
    std::uint8_t port_ = 0;
    std::vector<std::uint8_t> sysex_;  // the SysEx message being gathered or just ended
    bool inSysEx_ = false;
    bool isSysEx_ = false;
    bool done_ = false;
    TrackEvent event_;
    std::optional<ParseError> error_;
};

// The window of each track's cursor: all tracks are read side by side while they are
// merged, so together their windows stay within a fixed budget.
constexpr std::size_t WindowBudgetBytes = 1u << 20;
constexpr std::size_t LargestWindowBytes = 64u << 10;
constexpr std::size_t SmallestWindowBytes = 64;

std::size_t WindowBytesFor(std::size_t tracks) {
    return std::clamp(WindowBudgetBytes / std::max<std::size_t>(tracks, 1), SmallestWindowBytes, LargestWindowBytes);
}

}  // namespace

MidiParseResult ParseMidiFrom(ByteSource& source, int shortestRate, std::size_t windowBytes,
                              const std::atomic<bool>* cancel) {
    MidiParseResult result;
    auto fail = [&](ParseError e) {
        result.song.reset();
        result.error = std::move(e.text);
        result.code = e.code;
        return result;
    };
    constexpr std::size_t EventsPerCancelCheck = 4096;
    std::size_t sinceCheck = 0;
    auto canceled = [&] {
        if (++sinceCheck < EventsPerCancelCheck || !cancel) return false;
        sinceCheck = 0;
        return cancel->load(std::memory_order_relaxed);
    };
    const ParseError canceledError{ReadingCanceledText, AudioError::FileOpen};
    if (source.size() == 0) return fail({"The file is empty"});

    auto song = std::make_shared<MidiSong>();
    SmfRange smf;
    if (auto e = LocateSmf(source, smf, song->metadata.riff, song->embeddedFont)) return fail(*e);
    unsigned char header[14];
    bool failed = false;
    if (smf.size < 14 || !ReadIfThere(source, smf.start, header, sizeof header, failed)) {
        if (failed) return fail(ReadFailure(source));
        return fail({"The MIDI header is truncated"});
    }
    const unsigned char* p = header;
    const std::uint32_t headerLen = BE32(p + 4);
    if (headerLen < 6) return fail({"Invalid MIDI header length " + std::to_string(headerLen)});
    const int format = BE16(p + 8);
    const int declaredTracks = BE16(p + 10);
    const std::uint16_t division = BE16(p + 12);
    if (format > 2) return fail({"Unsupported MIDI file format " + std::to_string(format)});
    if (declaredTracks == 0) return fail({"The MIDI header declares no tracks"});

    song->format = format;
    int smpteFps = 0, ticksPerFrame = 0;
    if (division & 0x8000) {
        smpteFps = -static_cast<int>(static_cast<std::int8_t>(division >> 8));
        ticksPerFrame = division & 0xFF;
        if ((smpteFps != 24 && smpteFps != 25 && smpteFps != 29 && smpteFps != 30) || ticksPerFrame == 0)
            return fail({"Invalid SMPTE time division (" + std::to_string(smpteFps) + " frames/s, " +
                         std::to_string(ticksPerFrame) + " ticks/frame)"});
        song->smpte = true;
    } else {
        if (division == 0) return fail({"Invalid time division 0"});
        song->ticksPerQuarter = division;
    }

    // Track chunks; unknown chunks are skipped, a track cut off by the end of the file is
    // read as far as it goes. This first pass keeps no events: it counts them, checks
    // them and gathers the meta events, so that the events are stored once, exactly.
    struct TrackChunk {
        std::uint64_t start;
        std::size_t size;
    };
    std::vector<TrackChunk> chunks;
    std::vector<TrackResult> tracks;
    std::size_t textsLeft = MaxKeptTexts;
    std::uint64_t pos = 8 + std::uint64_t{headerLen};
    while (pos + 8 <= smf.size && static_cast<int>(tracks.size()) < declaredTracks) {
        unsigned char chunk[8];
        if (!source.readAt(smf.start + pos, chunk, sizeof chunk)) return fail(ReadFailure(source));
        const std::uint32_t len = BE32(chunk + 4);
        const std::size_t avail = static_cast<std::size_t>(std::min<std::uint64_t>(len, smf.size - pos - 8));
        if (std::string_view(reinterpret_cast<const char*>(chunk), 4) == "MTrk") {
            TrackResult track;
            track.textsLeft = &textsLeft;
            const std::size_t window = windowBytes ? windowBytes : LargestWindowBytes;
            TrackParser parser(ChunkCursor(source, smf.start + pos + 8, avail, window),
                               static_cast<int>(tracks.size()), &track);
            while (parser.next()) {
                if (canceled()) return fail(canceledError);
                ++track.eventCount;
                if (const auto* body = parser.sysex()) {
                    ++track.sysexCount;
                    track.sysexBytes += body->size();
                }
            }
            if (parser.error()) return fail(*parser.error());
            if (track.clampedBytes > 0) {
                if (song->clampedDataBytes == 0)
                    song->firstClamped = {static_cast<int>(tracks.size()) + 1, track.firstClampedAt};
                song->clampedDataBytes += track.clampedBytes;
            }
            if (avail < len) {
                song->truncated = true;
                if (!track.ended) song->cutTracks.push_back({static_cast<int>(tracks.size()) + 1, len, avail});
            }
            chunks.push_back({smf.start + pos + 8, avail});
            tracks.push_back(std::move(track));
        } else if (avail < len) {
            break;  // an unknown chunk running past the end: nothing more to find
        }
        pos += 8 + avail;
    }
    if (tracks.empty()) return fail({"The file holds no MIDI track"});
    song->trackCount = static_cast<int>(tracks.size());
    song->declaredTracks = declaredTracks;

    // One timeline: format 2 tracks play one after another, the others together.
    std::vector<std::uint64_t> offsets;
    std::vector<TempoChange> tempos;
    std::vector<Meter> meters;
    std::vector<std::pair<std::uint64_t, std::string>> lyrics, texts;
    std::vector<std::pair<std::uint64_t, bool>> loopMarks;
    std::uint64_t offset = 0;
    std::uint64_t endTick = 0;
    std::size_t eventCount = 0, sysexCount = 0, sysexBytes = 0;
    for (auto& t : tracks) {
        offsets.push_back(offset);
        for (auto& tc : t.tempos) tempos.push_back({tc.tick + offset, tc.microsPerQuarter});
        for (const Meter& m : t.meters) meters.push_back({m.tick + offset, m.beats, m.beatPower});
        for (auto& l : t.lyrics) lyrics.emplace_back(l.first + offset, std::move(l.second));
        for (auto& x : t.texts) texts.emplace_back(x.first + offset, std::move(x.second));
        for (auto& m : t.loopMarks) loopMarks.emplace_back(m.first + offset, m.second);
        song->trackNames.push_back(std::move(t.name));
        NoteCopyright(song->metadata.copyright, t.copyright);
        endTick = std::max(endTick, t.endTick + offset);
        eventCount += t.eventCount;
        sysexCount += t.sysexCount;
        sysexBytes += t.sysexBytes;
        if (format == 2) offset += t.endTick;
    }
    tracks = {};
    auto byTick = [](const auto& a, const auto& b) { return a.tick < b.tick; };
    std::stable_sort(tempos.begin(), tempos.end(), byTick);
    std::stable_sort(meters.begin(), meters.end(), byTick);

    const TempoMap tempoMap = song->smpte ? TempoMap(smpteFps, ticksPerFrame, MaxSongSeconds)
                                          : TempoMap(song->ticksPerQuarter, tempos, MaxSongSeconds);
    song->timeUnitsPerSecond = tempoMap.unitsPerSecond();
    const auto endTime = tempoMap.timeAt(endTick);
    if (!endTime)
        return fail({"The MIDI file is longer than " + std::to_string(MaxSongSeconds / 3600) +
                     " hours: its delta times or tempo are not plausible"});
    song->endTick = endTick;
    song->endTime = *endTime;
    // A song without length is refused before its events are stored.
    if (shortestRate > 0 && song->LengthFrames(shortestRate) == 0) return fail({NothingToPlayText});

    // Second pass: the tracks read side by side, the earliest event next (at equal ticks
    // the earlier track first, and file order within a track).
    song->events.reserve(eventCount);
    song->trackNoteChannels.assign(chunks.size(), 0);
    song->sysex.reserve(sysexCount);
    song->sysexData.reserve(sysexBytes);
    const ParseError changed{"The file changed while it was read", AudioError::FileOpen};
    std::vector<TrackParser> parsers;
    parsers.reserve(chunks.size());
    const std::size_t window = windowBytes ? windowBytes : WindowBytesFor(chunks.size());
    using Next = std::pair<std::uint64_t, std::size_t>;  // merged tick, track
    std::priority_queue<Next, std::vector<Next>, std::greater<>> queue;
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        parsers.emplace_back(ChunkCursor(source, chunks[i].start, chunks[i].size, window), static_cast<int>(i), nullptr);
        if (parsers[i].next()) queue.emplace(parsers[i].event().tick + offsets[i], i);
        if (parsers[i].error()) return fail(*parsers[i].error());
    }
    std::uint64_t lastEventTick = 0;
    bool loopControllers = false;
    while (!queue.empty()) {
        if (canceled()) return fail(canceledError);
        const auto [tick, i] = queue.top();
        queue.pop();
        lastEventTick = tick;
        TrackParser& parser = parsers[i];
        const TrackEvent& t = parser.event();
        // A file rewritten between the passes could hold more than was counted and allocated.
        if (song->events.size() == eventCount) return fail(changed);
        MidiEvent e;
        // Every event lies at or before the end, so its time is within the limit too (held
        // there should the file have changed since the first pass).
        e.time = std::min(tempoMap.timeAt(tick).value_or(song->endTime), song->endTime);
        e.status = t.status;
        e.data1 = t.data1;
        e.data2 = t.data2;
        e.port = t.port;
        if (const auto* body = parser.sysex()) {
            if (song->sysex.size() == sysexCount || body->size() > sysexBytes - song->sysexData.size())
                return fail(changed);
            e.sysex = static_cast<std::uint32_t>(song->sysex.size());
            song->sysex.push_back({static_cast<std::uint32_t>(song->sysexData.size()),
                                   static_cast<std::uint32_t>(body->size())});
            song->sysexData.insert(song->sysexData.end(), body->begin(), body->end());
        }
        song->events.push_back(e);
        if ((e.status & 0xF0) == 0x90 && e.data2 != 0 && e.channel() < 64)
            song->trackNoteChannels[i] |= std::uint64_t{1} << e.channel();
        if ((e.status & 0xF0) == 0xB0 && IsLoopController(e.data1)) loopControllers = true;
        if (parser.next()) queue.emplace(parser.event().tick + offsets[i], i);
        if (parser.error()) return fail(*parser.error());
    }
    if (song->events.size() != eventCount) return fail(changed);

    // A piece that marks a loop ends where the file says: its loop may run to that end.
    song->writtenEndTime = song->endTime;
    if (!song->events.empty() && loopMarks.empty() && !loopControllers)
        song->endTime = MusicEnd(*song, tempoMap, meters, lastEventTick);
    song->beats = BeatGrid(tempoMap, song->smpte ? 0 : song->ticksPerQuarter, meters, song->endTime,
                           song->timeUnitsPerSecond);

    // Lyrics: lyric events, or for karaoke files (@K/@V/@T/@L tags) their text events, which
    // carry the karaoke line marks ("/" a new line, "\\" a new paragraph) that lyric events
    // copied beside them usually lack.
    const auto isHeader = [](const auto& t) { return !t.second.empty() && t.second[0] == '@'; };
    song->karaoke = std::any_of(texts.begin(), texts.end(), [](const auto& t) {
        return t.second.size() >= 2 && t.second[0] == '@' &&
               (t.second[1] == 'K' || t.second[1] == 'V' || t.second[1] == 'T' || t.second[1] == 'L');
    });
    if (song->karaoke)
        for (const auto& t : texts) NoteKaraokeHeader(song->metadata, t.second);
    const bool karaokeTexts =
        song->karaoke && std::any_of(texts.begin(), texts.end(), [&](const auto& t) { return !isHeader(t); });
    auto& lyricSource = karaokeTexts ? texts : lyrics;
    std::stable_sort(lyricSource.begin(), lyricSource.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& l : lyricSource) {
        if (song->karaoke && isHeader(l)) continue;
        song->lyrics.push_back({tempoMap.timeAt(l.first).value_or(song->endTime), std::move(l.second)});
    }
    std::stable_sort(loopMarks.begin(), loopMarks.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& m : loopMarks) song->loopMarks.push_back({tempoMap.timeAt(m.first).value_or(song->endTime), m.second});
    result.song = std::move(song);
    return result;
}

MidiParseResult ParseMidi(std::string_view bytes, int shortestRate, std::size_t windowBytes) {
    MemoryBytes source(bytes);
    return ParseMidiFrom(source, shortestRate, windowBytes);
}

std::string DamageText(const MidiSong& song) {
    std::string text;
    for (const CutTrack& cut : song.cutTracks) {
        text += text.empty() ? "" : "; ";
        text += "track " + std::to_string(cut.track) + " is cut off after " + std::to_string(cut.presentBytes) +
                " of its " + std::to_string(cut.declaredBytes) + " bytes";
    }
    if (song.trackCount < song.declaredTracks) {
        text += text.empty() ? "" : "; ";
        text += std::to_string(song.trackCount) + " of " + std::to_string(song.declaredTracks) +
                " declared tracks are in the file";
    }
    std::string dropped;
    if (song.clampedDataBytes > 0)
        dropped = std::to_string(song.clampedDataBytes) +
                  (song.clampedDataBytes == 1 ? " data byte is" : " data bytes are") +
                  " above 127 (the first in track " + std::to_string(song.firstClamped.track) +
                  ", in the event at byte " + std::to_string(song.firstClamped.offset) +
                  " of the file), played as 127";
    if (!text.empty()) text = "The MIDI file is damaged and plays as far as it goes: " + text;
    if (!dropped.empty()) text += text.empty() ? "The MIDI file is damaged: " + dropped : "; " + dropped;
    return text;
}

MidiParseResult ReadMidiFile(const std::string& path, int shortestRate, const std::atomic<bool>* cancel) {
    MidiParseResult result;
    RegularFile file(path);
    if (!file.ok()) {
        result.error = "Cannot open the file: " + file.error();
        result.code = AudioError::FileOpen;
        return result;
    }
    if (file.size() > MaxMidiFileBytes) {
        result.error = "The file is too large to be a MIDI file";
        result.code = AudioError::FileFormat;
        return result;
    }
    // The file is read through the tracks' small windows, never held whole.
    return ParseMidiFrom(file, shortestRate, 0, cancel);
}

}  // namespace quavrel
