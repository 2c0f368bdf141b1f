// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Error codes of the audio layer, shown to the user as "(Error code: N)". Like the
// codes of the audio libraries the program was designed around, the last code is kept
// per thread, so that concurrent readers on worker threads never see each other's codes.
namespace quavrel {

enum class AudioError : int {
    Ok = 0,
    Memory = 1,          // out of memory
    FileOpen = 2,        // the file cannot be opened or read
    Device = 3,          // no usable output device
    NotInitialised = 4,  // the engine has not been started
    FileFormat = 5,      // the file is not a valid MIDI file or SoundFont
    Unsupported = 6,     // a sample rate, format or feature that is not supported
    Position = 7,        // a position outside the stream
    NoSoundFont = 8,     // no SoundFont is loaded
    Ended = 9,           // the stream has ended
    Synth = 10,          // the synthesiser refused an operation
    NoStream = 11,       // the operation needs a stream the reader does not have
    Unknown = -1,
};

void SetLastAudioError(AudioError code);
AudioError LastAudioError();
int LastAudioErrorCode();

}  // namespace quavrel
