// SPDX-License-Identifier: GPL-3.0-or-later
// The reader goes through a file in small windows instead of holding it whole: the song
// it gives must not depend on the window's size (events split across window edges, SysEx
// and meta bodies longer than a window, RIFF chunks), and a source that fails or changes
// while it is read gives an error, never a song that breaks the reader's promises.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/synth/smf_parser.h"
#include "support/midi_writer.h"
#include "support/temp_dir.h"

namespace quavrel::test {
namespace {

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string Le32(std::uint32_t v) {
    std::string out;
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
}

std::string RiffChunk(const std::string& id, const std::string& body) {
    return id + Le32(static_cast<std::uint32_t>(body.size())) + body + (body.size() % 2 ? std::string(1, '\0') : "");
}

// Everything the reader keeps of a file, so that two readings can be compared whole.
void ExpectSameSong(const MidiParseResult& a, const MidiParseResult& b) {
    ASSERT_EQ(a.error, b.error);
    ASSERT_EQ(a.code, b.code);
    ASSERT_EQ(!a.song, !b.song);
    if (!a.song) return;
    const MidiSong& x = *a.song;
    const MidiSong& y = *b.song;
    ASSERT_EQ(x.events.size(), y.events.size());
    for (std::size_t i = 0; i < x.events.size(); ++i) {
        const MidiEvent& e = x.events[i];
        const MidiEvent& f = y.events[i];
        ASSERT_TRUE(e.time == f.time && e.status == f.status && e.data1 == f.data1 && e.data2 == f.data2 &&
                    e.port == f.port && e.sysex == f.sysex)
            << "event " << i;
    }
    EXPECT_EQ(x.sysexData, y.sysexData);
    ASSERT_EQ(x.sysex.size(), y.sysex.size());
    for (std::size_t i = 0; i < x.sysex.size(); ++i) {
        EXPECT_EQ(x.sysex[i].offset, y.sysex[i].offset);
        EXPECT_EQ(x.sysex[i].length, y.sysex[i].length);
    }
    EXPECT_EQ(x.endTime, y.endTime);
    EXPECT_EQ(x.endTick, y.endTick);
    EXPECT_EQ(x.trackNames, y.trackNames);
    ASSERT_EQ(x.lyrics.size(), y.lyrics.size());
    for (std::size_t i = 0; i < x.lyrics.size(); ++i) EXPECT_EQ(x.lyrics[i].text, y.lyrics[i].text);
    EXPECT_EQ(x.metadata.copyright, y.metadata.copyright);
    EXPECT_EQ(x.metadata.karaokeTitles, y.metadata.karaokeTitles);
    EXPECT_EQ(x.metadata.riff.title, y.metadata.riff.title);
    EXPECT_EQ(x.metadata.riff.artist, y.metadata.riff.artist);
    EXPECT_EQ(x.truncated, y.truncated);
    EXPECT_EQ(DamageText(x), DamageText(y));
}

// Files whose pieces are longer than small windows, or cut inside one.
std::vector<std::pair<std::string, std::string>> OwnFiles() {
    MidiTrack words;
    words.trackName(0, "Song title").meta(0, 0x02, "(c) Someone").lyric(0, "Hel").lyric(240, "lo ");
    words.noteOn(0, 0, 60).noteOff(480, 0, 60);
    MidiTrack sysex;
    std::vector<std::uint8_t> longBody(300);
    for (std::size_t i = 0; i < longBody.size(); ++i) longBody[i] = static_cast<std::uint8_t>(i & 0x7F);
    sysex.port(0, 2).sysex(0, {0x7E, 0x7F, 0x09, 0x01}).sysex(10, longBody);
    sysex.sysexPacket(10, 0xF0, {0x43, 0x10}).sysexPacket(0, 0xF7, {0x4C, 0x00, 0xF7});  // divided message
    sysex.sysexPacket(10, 0xF7, {0xF0, 0x41, 0x10, 0xF7});                              // escaped message
    sysex.program(0, 1, 5).control(5, 1, 7, 100);
    MidiTrack notes;
    for (int i = 0; i < 200; ++i) notes.noteOn(0, 2, 40 + i % 40).noteOff(7, 2, 40 + i % 40);
    const std::string whole = MakeMidiFile(1, 96, {words, sysex, notes}, true);
    const std::string smf = MakeMidiFile(0, 480, {notes});
    const std::string sysexOnly = MakeMidiFile(0, 96, {sysex});
    const std::string info = RiffChunk("LIST", "INFO" + RiffChunk("INAM", std::string("Riff title\0", 11)) +
                                                   RiffChunk("IART", std::string("Riff artist\0", 12)));
    const std::string rmid = RiffChunk("RIFF", "RMID" + RiffChunk("data", smf) + info);
    return {{"tracks of every kind", whole},
            {"cut inside the last track", whole.substr(0, whole.size() - 700)},
            {"cut inside a long SysEx", sysexOnly.substr(0, sysexOnly.size() / 2)},
            {"format 2", MakeMidiFile(2, 96, {words, notes})},
            {"RMID with an INFO list after its data", rmid}};
}

TEST(WindowedReading, TheSongDoesNotDependOnTheWindow) {
    std::vector<std::pair<std::string, std::string>> files = OwnFiles();
    const std::filesystem::path edge = std::filesystem::path(QUAVREL_SOURCE_DIR) / "tests/data/midi-edge";
    for (const auto& entry : std::filesystem::directory_iterator(edge))
        if (entry.path().extension() != ".md") files.emplace_back(entry.path().filename().string(), ReadBytes(entry.path()));
    ASSERT_GT(files.size(), 10u);
    TempDir dir;
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        const MidiParseResult whole = ParseMidi(bytes, 0, bytes.size() + 1);
        for (const std::size_t window : {1, 2, 3, 7, 64})
            ExpectSameSong(whole, ParseMidi(bytes, 0, window));
        ExpectSameSong(whole, ParseMidi(bytes));
        WriteFileBytes(dir.file("file.mid"), bytes);
        ExpectSameSong(whole, ReadMidiFile(dir.file("file.mid")));
    }
    const MidiParseResult rmid = ParseMidi(OwnFiles().back().second, 0, 3);
    ASSERT_TRUE(rmid.song) << rmid.error;
    EXPECT_EQ(rmid.song->metadata.riff.title, "Riff title");
    EXPECT_EQ(rmid.song->metadata.riff.artist, "Riff artist");
}

// A source that misbehaves once `goodReads` reads have been served: the reads fail, or
// (`grow`) the file holds more events than the first pass counted.
class UnsteadySource final : public ByteSource {
public:
    UnsteadySource(std::string before, std::string after, int goodReads)
        : before_(std::move(before)), after_(std::move(after)), goodReads_(goodReads) {}
    std::uint64_t size() const override { return before_.size(); }
    bool readAt(std::uint64_t offset, void* out, std::size_t count) override {
        const std::string& now = reads_++ < goodReads_ ? before_ : after_;
        if (offset + count > now.size()) {
            error_ = "Input/output error";
            return false;
        }
        std::copy_n(now.data() + offset, count, static_cast<char*>(out));
        return true;
    }
    const std::string& error() const override { return error_; }
    int reads() const { return reads_; }

private:
    std::string before_, after_;
    int goodReads_;
    int reads_ = 0;
    std::string error_;
};

TEST(WindowedReading, ASourceThatFailsOrChangesGivesAnError) {
    MidiTrack slow, more;
    for (int i = 0; i < 50; ++i) slow.program(10, 0, i);
    for (int i = 0; i < 51; ++i) more.program(1, 0, i);
    const std::string file = MakeMidiFile(0, 96, {slow});
    // With a window larger than the track, the second pass is a single read of it.
    constexpr std::size_t window = 1 << 16;
    UnsteadySource counter(file, file, 1 << 30);
    ASSERT_TRUE(ParseMidiFrom(counter, 0, window).song);
    const int firstPass = counter.reads() - 1;

    for (const int goodReads : {firstPass - 1, firstPass}) {
        UnsteadySource failing(file, "", goodReads);
        const MidiParseResult failed = ParseMidiFrom(failing, 0, window);
        EXPECT_FALSE(failed.song);
        EXPECT_EQ(failed.error, "Cannot read the file: Input/output error");
        EXPECT_EQ(failed.code, AudioError::FileOpen);
    }

    std::string grown = MakeMidiFile(0, 96, {more});
    grown.resize(file.size());  // the same length, more events in it
    UnsteadySource changing(file, grown, firstPass);
    const MidiParseResult changed = ParseMidiFrom(changing, 0, window);
    EXPECT_FALSE(changed.song);
    EXPECT_EQ(changed.error, "The file changed while it was read");
}

}  // namespace
}  // namespace quavrel::test
