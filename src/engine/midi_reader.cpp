// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/midi_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cctype>
#include <filesystem>
#include <stdexcept>

#include "engine/audio_engine.h"
#include "engine/loops/looped_song.h"
#include "engine/pipeline/part_renderers.h"
#include "engine/variants/shared_songs.h"
#include "engine/playback_stream.h"
#include "platform/synth/audio_error.h"
#include "platform/synth/channel_routing.h"
#include "platform/synth/loaded_soundfont.h"
#include "platform/synth/midi_renderer.h"
#include "platform/synth/smf_parser.h"

namespace quavrel {

// The frames handed out are the chain's float samples as they lie in memory.
static_assert(std::endian::native == std::endian::little, "float PCM is delivered little-endian");

namespace {
constexpr int Channels = SoundChain::Channels;
constexpr int DefaultOutputBits = 16;
constexpr int FrameBytes = Channels * static_cast<int>(sizeof(float));
constexpr int FloatFormatCode = 16;  // sfFloat32 of the sample converter

// "12.5", whatever the process locale says.
std::string OneDecimal(double value) {
    std::array<char, 32> buf{};
    return std::string(buf.data(), std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed, 1).ptr);
}
}  // namespace

TMIDIReader::TMIDIReader(const std::string& path, int sampleRate, bool effects, const std::atomic<bool>* cancel)
    : path_(path), buffer_(std::make_unique<float[]>(BlockBytes / sizeof(float))) {
    if (sampleRate < MinSampleRate || sampleRate > MaxSampleRate) {
        fail("The sample rate " + std::to_string(sampleRate) + " Hz is outside " + std::to_string(MinSampleRate) +
                 ".." + std::to_string(MaxSampleRate) + " Hz",
             static_cast<int>(AudioError::Unsupported));
        return;
    }
    if (!openSong(cancel)) return;
    auto font = CurrentSoundFont();
    if (!font) {
        fail("No SoundFont is loaded", static_cast<int>(AudioError::NoSoundFont));
        return;
    }
    std::string error;
    AudioError code = AudioError::Ok;
    auto synth = font->createSynth(sampleRate, effects, error, code);
    if (!synth) {
        fail(error, static_cast<int>(code));
        return;
    }
    chain_ = std::make_unique<SoundChain>(std::make_unique<MidiRenderer>(song_, std::move(synth)), ending_);
    font_ = std::move(font);
    effects_ = effects;
    channels_ = Channels;
    bits_ = DefaultOutputBits;
    sampleRate_ = sampleRate;
    opened_ = true;
    updateLength();
}

TMIDIReader::TMIDIReader(const std::string& path, ForInfo) : path_(path) {
    if (!openSong()) return;
    // Format fields stay 0: only the length and type are known.
    opened_ = true;
    updateLength();
}

void TMIDIReader::updateLength() {
    const int rate = chain_ ? sampleRate_ : InfoSampleRate;
    const std::int64_t frames = chain_ ? chain_->lengthFrames() : song_->LengthFrames(rate);
    length_ = frames * FrameBytes;
    duration_ = static_cast<int>(frames / rate);
}

// The embedded font goes on top of one named after the file: it is the file's own sound.
void TMIDIReader::loadOwnFonts() {
    ownFontsLoaded_ = true;
    std::vector<OwnSoundFont> wanted;
    if (auto embedded = EmbeddedSoundFontOf(*plainSong_, path_)) wanted.push_back(std::move(*embedded));
    if (localFonts_)
        if (auto local = LocalSoundFontFor(path_)) wanted.push_back(std::move(*local));
    // Loaded from the bottom up, so that the first in the list ends on top.
    for (auto it = wanted.rbegin(); it != wanted.rend(); ++it) {
        std::string error;
        if (StackOwnFont(chain_->renderer(), *it, error)) ownFonts_.insert(ownFonts_.begin(), *it);
        // An embedded font's label says what it is ("SoundFont embedded in song.rmi"); a file's is its name.
        else fontNotes_.push_back("the " + (it->bytes ? it->label : "SoundFont " + it->label) + " did not load (" + error +
                                  "): played without it");
    }
}

std::vector<std::string> TMIDIReader::SoundFontsUsed() const {
    std::vector<std::string> names;
    for (const OwnSoundFont& own : ownFonts_) names.push_back(own.label);
    if (font_) names.push_back(std::filesystem::path(font_->path()).filename().string());
    return names;
}

std::vector<std::string> TMIDIReader::SoundFontNotes() const {
    std::vector<std::string> notes = fontNotes_;
    if (!chain_) return notes;
    // The fonts by name, as a user knows them: the file names without extension.
    std::string fonts;
    for (const OwnSoundFont& own : ownFonts_)
        fonts += (fonts.empty() ? "" : ", ") + std::filesystem::path(own.path.empty() ? own.label : own.path).stem().string();
    if (font_) fonts += (fonts.empty() ? "" : ", ") + std::filesystem::path(font_->path()).stem().string();
    std::vector<PresetFallback> missing = chain_->renderer().missingPresets();
    if (const RenderPartners* others = chain_->renderer().partners())
        for (const PresetFallback& f : others->missingPresets())
            if (std::none_of(missing.begin(), missing.end(),
                             [&](const PresetFallback& m) { return m.bank == f.bank && m.program == f.program; }))
                missing.push_back(f);
    for (const PresetFallback& f : missing) {
        std::string text = "program " + std::to_string(f.program) + " bank " + std::to_string(f.bank) + " not in " + fonts + ": ";
        text += f.substituted ? "played bank " + std::to_string(f.playedBank) + " program " + std::to_string(f.playedProgram)
                              : "nothing played";
        notes.push_back(std::move(text));
    }
    return notes;
}

std::string TMIDIReader::LoopText() const {
    if (!plainSong_) return {};
    std::string text = DescribeLoop(loop_, *song_);
    if (!text.empty() && ending_.loops > 1) text += ", played " + std::to_string(ending_.loops) + " times";
    return text;
}

std::int64_t TMIDIReader::TimeUnitsPerSecond() const { return song_ ? song_->timeUnitsPerSecond : 1; }

TMIDIReader::~TMIDIReader() = default;

bool TMIDIReader::openSong(const std::atomic<bool>* cancel) {
    // A song of length 0 is refused by the parser before it stores the events.
    // The timbre variants of a piece share one parse (SongSharing).
    MidiParseResult parsed = ReadSharedMidiFile(path_, MinSampleRate, cancel);
    if (!parsed.song) {
        fail(parsed.error, static_cast<int>(parsed.code));
        return false;
    }
    song_ = std::move(parsed.song);
    plainSong_ = song_;
    loop_ = FindLoop(*song_);
    plainLoop_ = loop_;
    return true;
}

std::string TMIDIReader::Warning() const { return plainSong_ ? DamageText(*plainSong_) : std::string(); }

std::string TMIDIReader::ChangesWarning() const { return DroppedNotesText(droppedNotes_); }

const std::string& TMIDIReader::ChangesError() const { return changesError_; }
std::vector<std::string> TMIDIReader::SourceNotes() const {
    std::vector<std::string> notes;
    if (!plainSong_) return notes;
    const MidiSong& song = *plainSong_;
    if (ending_.changes.any() && changesError_.empty()) notes.push_back("played " + DescribeSongChanges(ending_.changes));
    if (song.writtenEndTime > song.endTime) {
        const auto seconds = [&](std::int64_t time) {
            return OneDecimal(static_cast<double>(time) / static_cast<double>(song.timeUnitsPerSecond)) + " s";
        };
        const std::int64_t lastSound = song.events.empty() ? 0 : song.events.back().time;
        notes.push_back("only meta events (tempo, marker, text, end of track) follow the last sound for " +
                        seconds(song.writtenEndTime - lastSound) + ": the piece ends one bar after it, at " +
                        seconds(song.endTime) + " instead of " + seconds(song.writtenEndTime));
    }
    return notes;
}

std::string TMIDIReader::TagWarning() const {
    if (!plainSong_ || plainSong_->metadata.riff.pictureLeftOut == 0) return {};
    const auto mib = [](std::uint64_t bytes) { return OneDecimal(static_cast<double>(bytes) / (1u << 20)) + " MiB"; };
    return "The cover picture of the file (" + mib(plainSong_->metadata.riff.pictureLeftOut) +
           ") is larger than the " + mib(MaxCoverPictureBytes) + " an output embeds: the outputs get no picture";
}

std::string TMIDIReader::SoundFontWarning() const { return font_ ? font_->info().warning : std::string(); }

void TMIDIReader::fail(const std::string& why, int code) {
    error_ = why;
    SetLastAudioError(static_cast<AudioError>(code));
    opened_ = false;
    duration_ = 0;
    length_ = 0;
}

std::string TMIDIReader::GetFileType() const {
    const auto slash = path_.find_last_of('/');
    const auto dot = path_.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ext = path_.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return ext;
}

SongTags TMIDIReader::GetTags(TextEncoding encoding) const {
    return song_ ? DescribeSong(*song_, path_, encoding) : SongTags{};
}

int TMIDIReader::GetSampleFormatCode() const { return chain_ ? FloatFormatCode : 0; }

void TMIDIReader::SetEnding(const EndingOptions& ending, bool finishing) {
    if (!opened_ || position_ > 0) return;
    ending_ = ending;
    ChangedSong practised = ApplySongChanges(plainSong_, plainLoop_, ending.changes);
    loop_ = std::move(practised.loop);
    droppedNotes_ = practised.droppedNotes;
    changesError_ = std::move(practised.error);
    auto song = UnrollLoop(practised.song, loop_, ending.loops, ending.loopFadeSeconds);
    const bool changed = song != song_;
    song_ = std::move(song);
    if (chain_) {
        if (changed) chain_->replaceSong(song_);
        chain_->configure(ending, finishing);
    }
    updateLength();
}

void TMIDIReader::SetCancelFlag(const std::atomic<bool>& cancel) {
    cancel_ = &cancel;
    if (chain_) chain_->setStopFlag(&cancel);
}

std::int64_t TMIDIReader::GetFramesRead() const { return position_ / FrameBytes; }

int TMIDIReader::GetFrameChannels() const { return chain_ ? chain_->frameChannels() : channels_; }

std::vector<std::string> TMIDIReader::GetStemPresetNames() const {
    if (!chain_) return {};
    if (!stemParts_) return chain_->renderer().outputPresetNames();
    std::vector<std::string> names = chain_->renderer().outputPresetNames();
    for (MidiRenderer* part : stemParts_->renderers()) names.push_back(part->outputPresetNames().front());
    return names;
}

// A further part of the render set up as the first: interpolation, polyphony, tail, stop
// flag, the file's own fonts, the timbre variant's presets. False when the presets' fonts
// did not load (they loaded on the first part already, so only a failing disk does that).
bool TMIDIReader::setUpLikeFirst(MidiRenderer& part, const MidiRenderer& first) const {
    part.setInterpolation(interpolation_);
    if (polyphony_ > 0) part.setPolyphony(polyphony_);
    part.setTailFrames(first.tailFrames());
    if (cancel_) part.setStopFlag(cancel_);
    for (auto own = ownFonts_.rbegin(); own != ownFonts_.rend(); ++own) {  // from the bottom up
        std::string ignored;
        StackOwnFont(part, *own, ignored);
    }
    std::string ignored;
    return !override_ || part.setPresetOverride(override_, ignored);
}

// Before the first block: the song as it will play (its loop written out), the fonts
// stacked, the ending set. Each further part gets a synthesiser of its own set up alike.
void TMIDIReader::splitParts() {
    splitChecked_ = true;
    if (routed_ || audited_ || !font_) return;
    const std::vector<std::vector<bool>> plan = PlanSplit(*song_, splitRules_);
    if (plan.size() < 2) return;
    MidiRenderer& first = chain_->renderer();
    std::vector<std::unique_ptr<MidiRenderer>> others;
    for (std::size_t p = 1; p < plan.size(); ++p) {
        std::string error;
        AudioError code = AudioError::Ok;
        auto synth = font_->createSynth(sampleRate_, effects_, error, code);
        // Without a synthesiser for every part the file renders on one (the same notes):
        // a split half made would leave channels unplayed.
        if (!synth) return;
        auto part = std::make_unique<MidiRenderer>(song_, std::move(synth));
        if (!setUpLikeFirst(*part, first)) return;
        part->playNotesOf(plan[p]);
        others.push_back(std::move(part));
    }
    first.playNotesOf(plan[0]);
    first.setPartners(std::make_unique<PartRenderers>(std::move(others)));
    renderParts_ = static_cast<int>(plan.size());
}

void TMIDIReader::SetPolyphony(int voices) {
    polyphony_ = voices;
    if (chain_ && voices > 0) chain_->renderer().setPolyphony(voices);
}

void TMIDIReader::EnableAudit() {
    audited_ = true;
    if (chain_ && !chain_->renderer().audit()) chain_->renderer().enableAudit();
}

std::vector<NoteAuditRow> TMIDIReader::AuditRows() {
    if (!chain_) return {};
    MidiRenderer& renderer = chain_->renderer();
    NoteAudit* audit = renderer.audit();
    if (!audit) return {};
    audit->finish(renderer.positionFrames());
    std::vector<NoteAuditRow> rows = audit->takeRows();
    if (!stemParts_) return rows;
    // Each stem's synthesiser audited its own notes: one list in event order.
    for (MidiRenderer* part : stemParts_->renderers()) {
        NoteAudit* own = part->audit();
        if (!own) continue;
        own->finish(part->positionFrames());
        for (NoteAuditRow& row : own->takeRows()) rows.push_back(std::move(row));
    }
    std::stable_sort(rows.begin(), rows.end(), [](const NoteAuditRow& a, const NoteAuditRow& b) { return a.event < b.event; });
    return rows;
}

void TMIDIReader::SetInterpolation(int method) {
    interpolation_ = method;
    if (chain_) chain_->renderer().setInterpolation(method);
}

bool TMIDIReader::RouteChannels(std::shared_ptr<const ChannelRouting> routing, bool partsApart) {
    if (!chain_ || !font_ || position_ > 0 || !routing) return false;
    if (partsApart && !routing->sharedEffects && routing->groups == 0 && routing->outputs > 0)
        return routeApart(std::move(routing));
    std::string error;
    AudioError code = AudioError::Ok;
    auto synth = font_->createSynth(sampleRate_, effects_, error, code, std::max(2, routing->outputs),
                                    routing->sharedEffects, routing->groups);
    if (!synth) {
        error_ = error;
        return false;
    }
    const float gain = chain_->gain();
    auto renderer = std::make_unique<MidiRenderer>(song_, std::move(synth), std::move(routing));
    renderer->setInterpolation(interpolation_);
    if (polyphony_ > 0) renderer->setPolyphony(polyphony_);
    if (audited_) renderer->enableAudit();
    chain_ = std::make_unique<SoundChain>(std::move(renderer), ending_, chain_->finishing());
    chain_->setGain(gain);
    routed_ = true;
    if (cancel_) chain_->setStopFlag(cancel_);
    const std::size_t blockFrames = BlockBytes / FrameBytes;
    buffer_ = std::make_unique<float[]>(blockFrames * static_cast<std::size_t>(chain_->frameChannels()));
    return true;
}

// Every part on a synthesiser of its own, set up as the routed one would be; the first
// part's renderer lays the frames out and the others (made here, so that a synthesiser that
// cannot be made fails the call) are set up fully before the first block (startStemParts).
bool TMIDIReader::routeApart(std::shared_ptr<const ChannelRouting> routing) {
    std::vector<std::unique_ptr<MidiRenderer>> parts;
    for (int part = 0; part < routing->outputs; ++part) {
        std::string error;
        AudioError code = AudioError::Ok;
        auto synth = font_->createSynth(sampleRate_, effects_, error, code);
        if (!synth) {
            error_ = error;
            return false;
        }
        auto renderer = std::make_unique<MidiRenderer>(song_, std::move(synth));
        renderer->playNotesOfPart(routing, part, part == 0);
        parts.push_back(std::move(renderer));
    }
    const float gain = chain_->gain();
    auto first = std::move(parts.front());
    first->setInterpolation(interpolation_);
    if (polyphony_ > 0) first->setPolyphony(polyphony_);
    if (audited_) first->enableAudit();
    chain_ = std::make_unique<SoundChain>(std::move(first), ending_, chain_->finishing());
    chain_->setGain(gain);
    pendingStems_.assign(std::make_move_iterator(parts.begin() + 1), std::make_move_iterator(parts.end()));
    routed_ = true;
    if (cancel_) chain_->setStopFlag(cancel_);
    const std::size_t blockFrames = BlockBytes / FrameBytes;
    buffer_ = std::make_unique<float[]>(blockFrames * static_cast<std::size_t>(chain_->frameChannels()));
    return true;
}

// Before the first block, once the first part has its fonts: the further parts get the same.
void TMIDIReader::startStemParts() {
    if (pendingStems_.empty()) return;
    MidiRenderer& first = chain_->renderer();
    std::vector<int> stems;
    for (auto& part : pendingStems_) {
        // The override's fonts loaded on the first part already, so only a failing disk makes
        // this fail; a stem left with the main font's presets would be a wrong stem, so the
        // rendering fails instead (its caller fails the file's outputs with this cause).
        if (!setUpLikeFirst(*part, first)) {
            pendingStems_.clear();
            throw std::runtime_error("Cannot load a SoundFont of the pool for a stem's synthesiser");
        }
        if (audited_) part->enableAudit();
        stems.push_back(static_cast<int>(stems.size()) + 1);
    }
    auto others = std::make_unique<PartRenderers>(std::move(pendingStems_), std::move(stems), first.frameChannels());
    pendingStems_.clear();
    stemParts_ = others.get();
    first.setPartners(std::move(others));
}

bool TMIDIReader::SetPresetOverride(std::shared_ptr<const PresetOverride> override) {
    if (!chain_ || position_ > 0 || !override) return false;
    std::string error;
    if (!chain_->renderer().setPresetOverride(override, error)) {
        error_ = "Cannot load a SoundFont of the pool: " + error;
        return false;
    }
    override_ = std::move(override);
    return true;
}

bool TMIDIReader::ReadBlock(const std::uint8_t*& data, std::size_t& bytes) {
    data = nullptr;
    bytes = 0;
    if (!chain_ || chain_->ended()) {
        SetLastAudioError(chain_ ? AudioError::Ended : AudioError::NotInitialised);
        return true;
    }
    if (!ownFontsLoaded_) loadOwnFonts();
    if (!splitChecked_) {
        splitParts();
        startStemParts();
    }
    const std::size_t frames = chain_->render(buffer_.get(), BlockBytes / FrameBytes);
    const std::size_t frameBytes = static_cast<std::size_t>(chain_->frameChannels()) * sizeof(float);
    if (frames == 0) {
        progress_ = 100;
        SetLastAudioError(AudioError::Ended);
        return true;
    }
    position_ = chain_->positionFrames() * FrameBytes;
    bytes = frames * frameBytes;
    data = reinterpret_cast<const std::uint8_t*>(buffer_.get());
    // A ring-out runs past the length: the bar waits at 99 % until the true end.
    const double done = static_cast<double>(position_) / static_cast<double>(length_) * 100.0;
    progress_ = chain_->ended() ? 100 : std::min(static_cast<int>(done), 99);
    return false;
}

}  // namespace quavrel

namespace quavrel {

bool TMIDIReader::openPlayback() {
    if (playback_) return true;
    if (!chain_ || !font_) {
        SetLastAudioError(AudioError::NoStream);
        return false;
    }
    auto output = PlaybackOutput();
    if (!output) {
        SetLastAudioError(AudioError::NotInitialised);
        return false;
    }
    std::string error;
    AudioError code = AudioError::Ok;
    auto synth = font_->createSynth(output->sampleRate(), effects_, error, code);
    if (!synth) {
        SetLastAudioError(code);
        return false;
    }
    // The preview hears what the render writes: the same fonts, chain and ending.
    if (!ownFontsLoaded_) loadOwnFonts();
    auto renderer = std::make_unique<MidiRenderer>(song_, std::move(synth));
    renderer->setInterpolation(interpolation_);
    if (polyphony_ > 0) renderer->setPolyphony(polyphony_);
    for (auto own = ownFonts_.rbegin(); own != ownFonts_.rend(); ++own) {  // from the bottom up
        std::string ignored;
        StackOwnFont(*renderer, *own, ignored);
    }
    auto chain = std::make_unique<SoundChain>(std::move(renderer), ending_);
    chain->setGain(chain_->gain());
    playback_ = std::make_unique<PlaybackStream>(std::move(output), std::move(chain));
    return true;
}

// The playback stream's frame at the time of byte `renderByte` of the render stream.
// Both run at 44100 Hz for the preview, where this is renderByte / 4.
std::int64_t TMIDIReader::playbackFrameOfByte(std::int64_t renderByte) const {
    const std::int64_t renderFrame = renderByte / FrameBytes;
    return renderFrame * playback_->sampleRate() / sampleRate_;
}

void TMIDIReader::Play() {
    if (!openPlayback() || !playback_->play()) ShowAudioError(ErrorDecodeAudioText);
}

bool TMIDIReader::Stop() {
    if (playback_) {
        playback_->stop();
        return true;
    }
    // Nothing has played yet: stopping succeeds where a playback stream could exist.
    if (!chain_) {
        SetLastAudioError(AudioError::NoStream);
        return false;
    }
    if (!PlaybackOutput()) {
        SetLastAudioError(AudioError::NotInitialised);
        return false;
    }
    return true;
}

bool TMIDIReader::Playing() const { return playback_ && playback_->playing(); }

void TMIDIReader::GetPlayPosition(int& percent, int& seconds) const {
    percent = 0;
    seconds = 0;
    if (!playback_ || length_ <= 0) return;
    const std::int64_t frames = playback_->positionFrames();
    const int rate = playback_->sampleRate();
    // The position in render-stream bytes (the same figure when both run at one rate).
    const double bytes = static_cast<double>(frames) * sampleRate_ / rate * FrameBytes;
    percent = std::clamp(static_cast<int>(bytes / static_cast<double>(length_) * 100.0), 0, 100);
    seconds = static_cast<int>(frames / rate);
}

void TMIDIReader::SeekPercent(int percent) {
    if (!openPlayback()) {
        ShowAudioError(ErrorDecodeAudioText);
        return;
    }
    percent = std::clamp(percent, 0, 100);
    const std::int64_t byte = static_cast<std::int64_t>(percent) * length_ / 100;
    playback_->seek(playbackFrameOfByte(byte));
}

}  // namespace quavrel
