// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/synth/audio_error.h"

namespace quavrel {

namespace {
thread_local AudioError lastError = AudioError::Ok;
}

void SetLastAudioError(AudioError code) { lastError = code; }
AudioError LastAudioError() { return lastError; }
int LastAudioErrorCode() { return static_cast<int>(lastError); }

}  // namespace quavrel
