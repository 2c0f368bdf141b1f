// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TMIDIReader: one opened MIDI file. Opened for rendering it delivers interleaved 32-bit
// float stereo (full scale 1.0) in blocks of at most BlockBytes, finished by SoundChain
// (headroom guard, ending); opened for information it only knows its length and type. A
// reader belongs to one thread at a time.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/once_messages.h"
#include "platform/synth/song_tags.h"
#include "engine/fonts/own_soundfonts.h"
#include "engine/loops/song_loop.h"
#include "engine/pipeline/split_plan.h"
#include "engine/sound_chain.h"
#include "platform/synth/note_audit.h"
#include "platform/synth/synth_instance.h"

namespace quavrel {

struct ChannelRouting;  // platform/synth: how a song's parts are rendered apart (stems)
class LoadedSoundFont;  // platform/synth: the font the reader's streams play with
class MidiRenderer;     // platform/synth: the synthesiser behind a render stream
struct MidiSong;        // platform/synth: the parsed file, shared by the reader's streams
class PlaybackStream;   // engine: the playing stream of the preview
class PartRenderers;    // engine/pipeline: the further parts of a render
class PresetOverride;   // platform/synth: presets played instead of the song's (timbre variants)

class TMIDIReader {
public:
    struct ForInfo {};
    // OpenForRender: the render stream at `sampleRate` Hz (8000..96000), reverb and chorus
    // on when `effects` is true. Uses the audio engine's current default SoundFont. A raised
    // `cancel` ends the reading of the file (and later SetCancelFlag's watch of the stream).
    TMIDIReader(const std::string& path, int sampleRate, bool effects, const std::atomic<bool>* cancel = nullptr);
    // OpenForInfo: length and type only; no synthesiser is started.
    TMIDIReader(const std::string& path, ForInfo);
    ~TMIDIReader();
    TMIDIReader(const TMIDIReader&) = delete;
    TMIDIReader& operator=(const TMIDIReader&) = delete;

    bool Opened() const { return opened_; }
    int GetDuration() const { return duration_; }          // whole seconds, truncated
    std::string GetFileType() const;                        // extension upper-cased, "" without one
    int GetFormatTag() const { return 1; }
    int GetChannels() const { return channels_; }
    int GetSampleRate() const { return sampleRate_; }
    // The depth outputs that follow the source get (16); the blocks themselves are float.
    int GetBitsPerSample() const { return bits_; }
    // The layout of the blocks: sfFloat32 (16) when opened for rendering, else 0.
    int GetSampleFormatCode() const;
    // The piece's length in bytes of the render stream, up to its last MIDI event (a
    // natural ending adds its ring-out to this).
    std::int64_t GetLength() const { return length_; }
    // How the stream ends and whether the finishing stages run (the loudness pass turns
    // them off and applies them itself). Only before the first ReadBlock. With
    // `ending.loops` > 1 a file with a loop plays it that many times and fades out; the
    // length and duration then are the looped ones (for a reader opened for information too).
    void SetEnding(const EndingOptions& ending, bool finishing = true);
    // Stems: from here on the song's parts are rendered apart as `routing` says, by a
    // synthesiser with one output per part. Each frame of the blocks then holds the mix
    // (GetChannels() samples, what the reader delivers without stems) followed by each
    // part's stereo pair; the finishing stages act on all of them alike, led by the mix.
    // Only after SetEnding (the routing names the events of the song as it plays, its loop
    // written out) and before the first ReadBlock; false (with ErrorText) when no such
    // synthesiser can be made.
    // With `partsApart` (and without shared effects or groups) each part renders on a
    // synthesiser of its own that hears every message of the file but plays only that part's
    // notes, so that a part sounds as its events alone would; the frames are the same layout.
    bool RouteChannels(std::shared_ptr<const ChannelRouting> routing, bool partsApart = false);
    // A timbre variant: the render stream plays the presets `override` chooses (see
    // PresetOverride). After RouteChannels and before the first ReadBlock; false (with
    // ErrorText) when one of its fonts does not load.
    bool SetPresetOverride(std::shared_ptr<const PresetOverride> override);
    // Samples per frame of the blocks: GetChannels(), or more with stems (RouteChannels).
    int GetFrameChannels() const;
    // With stems: per part, the SoundFont preset its first note played ("" while none did).
    std::vector<std::string> GetStemPresetNames() const;
    // The synthesiser's voice limit for every stream of the reader (256 by default);
    // before rendering.
    void SetPolyphony(int voices);
    // Audits every note the render stream plays (NoteAudit), also after RouteChannels;
    // before rendering. An audited stream renders on one synthesiser (no split).
    void EnableAudit();
    // What the audit found, one row per note-on played, in event order; the notes still
    // sounding at the end of the stream count as cut by it. Handed over once, after the
    // stream has ended; empty without the audit.
    std::vector<NoteAuditRow> AuditRows();
    // The parsed file (null when it did not open).
    const MidiSong* Song() const { return song_.get(); }
    // The file as written, before SetEnding wrote its loop out (null when it did not open).
    const MidiSong* PlainSong() const { return plainSong_.get(); }
    // How long the fade at the end of the stream is: a looped piece's fade-out, else 0 (the
    // short one that only avoids a click).
    std::int64_t GetEndFadeFrames() const { return chain_ ? chain_->fadeFrames() : 0; }
    // The loop the file marks (found = false when none), and marks that were ignored.
    const SongLoop& Loop() const { return loop_; }
    // The piece's time unit (the loop's start and end are in it).
    std::int64_t TimeUnitsPerSecond() const;
    // "loop 2.000 s to 6.000 s (controller 111), played 2 times", "" without a loop.
    std::string LoopText() const;

    // Whether a SoundFont named after the file or its folder joins the chosen one (on by
    // default). A font embedded in an RMID file always does. Only before the first ReadBlock.
    void SetLocalSoundFonts(bool on) { localFonts_ = on; }
    // The synthesiser's interpolation (fluidsynth's FLUID_INTERP_... value) for the render
    // and for the preview; before rendering.
    void SetInterpolation(int method);
    // A long file renders on several synthesisers, each playing some of its channels, their
    // sum being the output (see PlanSplit; byte for byte the same however many cores run
    // them). These rules decide whether and how; before rendering. Not with RouteChannels.
    void SetSplitRules(const SplitRules& rules) { splitRules_ = rules; }
    // The synthesisers the render stream uses (1 until the first ReadBlock splits it).
    int RenderParts() const { return renderParts_; }
    // The fonts the stream plays with, the one on top first (the chosen one last), and
    // what went wrong loading a file's own (once rendering has started).
    std::vector<std::string> SoundFontsUsed() const;
    // The file's own fonts among them (those that loaded), the one on top first.
    const std::vector<OwnSoundFont>& OwnSoundFontsUsed() const { return ownFonts_; }
    // What went wrong with the fonts, a sentence each: a file's own font that did not load,
    // and each bank and program the file played that the fonts lack.
    std::vector<std::string> SoundFontNotes() const;
    // Renders the next block. Returns true at the end (bytes = 0 then, every time). Throws
    // std::runtime_error when a stem's own synthesiser cannot be set up at the first block.
    bool ReadBlock(const std::uint8_t*& data, std::size_t& bytes);
    // A cancel flag the render stream watches inside a block too: once raised, the stream
    // ends within milliseconds, however many events one block holds.
    void SetCancelFlag(const std::atomic<bool>& cancel);
    // Whole percent consumed; 100 only once the stream has ended.
    int GetProgress() const { return progress_; }
    // Frames delivered so far (after the end: the length of the stream as rendered).
    std::int64_t GetFramesRead() const;
    // Why the file did not open, for logs and the command line; empty when it did.
    const std::string& ErrorText() const { return error_; }
    // What a damaged file that still plays has lost; empty for a whole file.
    std::string Warning() const;
    // What the practice changes of SetEnding left out (notes transposed out of the MIDI
    // range); empty when nothing.
    std::string ChangesWarning() const;
    // Why the practice changes could not be made (a bar the piece lacks, no channel free
    // for the click): the song then plays as written. Empty when they were.
    const std::string& ChangesError() const;
    // What the reading changed of a whole file, a sentence each, for the log (a trailing
    // stretch of meta events left out of the length).
    std::vector<std::string> SourceNotes() const;
    // What of the file's tags the outputs cannot take (a cover picture too large to
    // embed); empty when nothing.
    std::string TagWarning() const;
    // What of the SoundFont in use will not sound (samples outside its data); empty when
    // nothing, or when no SoundFont is in use.
    std::string SoundFontWarning() const;
    // Title, copyright, lyrics... of the opened file, from the same parse; empty values
    // when it did not open.
    SongTags GetTags(TextEncoding encoding = TextEncoding::Auto) const;

    // Preview playback (main thread). A reader opened for rendering also has a playback
    // stream: the same file at the sound card's rate, played through the engine's output
    // device. It is made on first use, so that the readers of a batch never start a
    // synthesiser they would not use. Positions and percentages are measured against the
    // render stream's length. Play and SeekPercent show "Error decode audio!" with the
    // error code through the engine's messages when they fail (no device, no stream).
    void Play();
    bool Stop();
    // Percent (0..100) of the length played, and the whole seconds played.
    void GetPlayPosition(int& percent, int& seconds) const;
    // Moves the playback stream to `percent` (clamped to 0..100) of the length, with the
    // programs, controllers and tempo in force there.
    void SeekPercent(int percent);
    bool Playing() const;

    static constexpr std::size_t BlockBytes = 16384;
    static constexpr int MinSampleRate = 8000;
    static constexpr int MaxSampleRate = 96000;
    // Rate of an information-only reader's length (the engine's default rate).
    static constexpr int InfoSampleRate = 44100;

    // What the writers of the outputs rendered from this reader have shown already, so
    // that each message is shown once (OnceMessageSink); outlives the reader with them.
    const std::shared_ptr<ShownMessages>& shownMessages() const { return shownMessages_; }

private:
    std::string path_;
    std::string error_;
    bool opened_ = false;
    int duration_ = 0;
    int channels_ = 0;
    int sampleRate_ = 0;
    int bits_ = 0;
    int progress_ = 0;
    std::int64_t length_ = 0;
    std::int64_t position_ = 0;
    std::unique_ptr<float[]> buffer_;              // BlockBytes, allocated once
    std::shared_ptr<const MidiSong> plainSong_;    // the file as written
    SongLoop plainLoop_;                           // as the file marks it
    SongLoop loop_;                                // in the time of the song as played
    int droppedNotes_ = 0;                         // transposed out of 0..127
    std::string changesError_;
    std::shared_ptr<const MidiSong> song_;         // also for a playback stream: a second
    std::unique_ptr<SoundChain> chain_;            // chain over the same song
    const std::atomic<bool>* cancel_ = nullptr;    // SetCancelFlag's, kept for a stem chain
    EndingOptions ending_;
    std::shared_ptr<LoadedSoundFont> font_;        // for the playback stream
    bool localFonts_ = true;
    int interpolation_ = DefaultInterpolation;
    void splitParts();
    void startStemParts();
    bool setUpLikeFirst(MidiRenderer& part, const MidiRenderer& first) const;
    bool routeApart(std::shared_ptr<const ChannelRouting> routing);
    std::vector<std::unique_ptr<MidiRenderer>> pendingStems_;  // parts 1.. until the first block
    PartRenderers* stemParts_ = nullptr;           // owned by the first part's renderer
    SplitRules splitRules_;
    bool routed_ = false;
    bool audited_ = false;
    int polyphony_ = 0;                            // 0: the synthesiser's own
    std::shared_ptr<const PresetOverride> override_;  // SetPresetOverride's, for split parts too
    bool splitChecked_ = false;
    int renderParts_ = 1;
    bool ownFontsLoaded_ = false;                  // onto the render stream's synthesiser
    std::vector<OwnSoundFont> ownFonts_;           // the ones that loaded, the one on top first
    std::shared_ptr<ShownMessages> shownMessages_ = std::make_shared<ShownMessages>();
    std::vector<std::string> fontNotes_;           // the ones that did not, and why
    bool effects_ = false;
    std::unique_ptr<PlaybackStream> playback_;     // last: stops before the rest goes

    bool openSong(const std::atomic<bool>* cancel = nullptr);
    void updateLength();
    void loadOwnFonts();
    void fail(const std::string& why, int code);
    bool openPlayback();
    std::int64_t playbackFrameOfByte(std::int64_t renderByte) const;
};

}  // namespace quavrel
