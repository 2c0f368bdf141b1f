// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/batch_host.h"

#include "engine/midi_reader.h"

namespace quavrel {

std::unique_ptr<TMIDIReader> BatchHost::openSource(const std::string& path, int sampleRate, bool effects) {
    return std::make_unique<TMIDIReader>(path, sampleRate, effects, batchCancel_);
}

}  // namespace quavrel
