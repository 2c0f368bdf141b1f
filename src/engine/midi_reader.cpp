#include "engine/midi_reader.h"

#include <algorithm>
#include <bit>
#include <cctype>

#include "engine/audio_engine.h"
#include "engine/playback_stream.h"
#include "platform/synth/audio_error.h"
#include "platform/synth/loaded_soundfont.h"
#include "platform/synth/midi_renderer.h"
#include "platform/synth/smf_parser.h"

namespace quavrel {

// The PCM handed out is the synthesiser's int16 samples as they lie in memory.
static_assert(std::endian::native == std::endian::little, "16-bit PCM is delivered little-endian");

namespace {
constexpr int Channels = 2;
constexpr int Bits = 16;
constexpr int FrameBytes = Channels * Bits / 8;
}  // namespace

TMIDIReader::TMIDIReader(const std::string& path, int sampleRate, bool effects)
    : path_(path), buffer_(std::make_unique<std::int16_t[]>(BufferBytes / sizeof(std::int16_t))) {
    if (sampleRate < MinSampleRate || sampleRate > MaxSampleRate) {
        fail("The sample rate " + std::to_string(sampleRate) + " Hz is outside " + std::to_string(MinSampleRate) +
                 ".." + std::to_string(MaxSampleRate) + " Hz",
             static_cast<int>(AudioError::Unsupported));
        return;
    }
    if (!openSong()) return;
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
    renderer_ = std::make_unique<MidiRenderer>(song_, std::move(synth));
    font_ = std::move(font);
    effects_ = effects;
    channels_ = Channels;
    bits_ = Bits;
    sampleRate_ = sampleRate;
    length_ = renderer_->lengthFrames() * FrameBytes;
    duration_ = static_cast<int>(renderer_->lengthFrames() / sampleRate);
    opened_ = true;
}

TMIDIReader::TMIDIReader(const std::string& path, ForInfo) : path_(path) {
    if (!openSong()) return;
    // Format fields stay 0: only the length and type are known.
    const std::int64_t frames = song_->LengthFrames(InfoSampleRate);
    length_ = frames * FrameBytes;
    duration_ = static_cast<int>(frames / InfoSampleRate);
    opened_ = true;
}

TMIDIReader::~TMIDIReader() = default;

bool TMIDIReader::openSong() {
    MidiParseResult parsed = ReadMidiFile(path_);
    if (!parsed.song) {
        fail(parsed.error, static_cast<int>(parsed.code));
        return false;
    }
    if (parsed.song->LengthFrames(MinSampleRate) == 0) {
        fail("The MIDI file has nothing to play (its length is 0)", static_cast<int>(AudioError::FileFormat));
        return false;
    }
    song_ = std::move(parsed.song);
    return true;
}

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

int TMIDIReader::GetSampleFormatCode() const {
    switch (bits_) {
        case 8: return 1;
        case 16: return 2;
        case 24: return 4;
        case 32: return 8;
        default: return 0;
    }
}

bool TMIDIReader::ReadBlock(const std::uint8_t*& data, std::size_t& bytes) {
    data = nullptr;
    bytes = 0;
    if (!renderer_ || renderer_->ended()) {
        SetLastAudioError(renderer_ ? AudioError::Ended : AudioError::NotInitialised);
        return true;
    }
    const std::size_t frames = renderer_->render(buffer_.get(), BlockBytes / FrameBytes);
    position_ = renderer_->positionFrames() * FrameBytes;
    bytes = frames * FrameBytes;
    data = reinterpret_cast<const std::uint8_t*>(buffer_.get());
    progress_ = static_cast<int>(static_cast<double>(position_) / static_cast<double>(length_) * 100.0);
    return false;
}

}  // namespace quavrel

namespace quavrel {

bool TMIDIReader::openPlayback() {
    if (playback_) return true;
    if (!renderer_ || !font_) {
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
    playback_ = std::make_unique<PlaybackStream>(std::move(output), std::make_unique<MidiRenderer>(song_, std::move(synth)));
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
    if (!renderer_) {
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
