// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The check of finished lossy outputs: each decoded and measured (OutputStage::measureDecoded),
// side by side on the cores that are free at the time, the rest on the calling thread.
#include <vector>

namespace quavrel {

class OutputStage;

// For each of `stages` (finished, not failed): whether it could be decoded and measured.
std::vector<bool> MeasureDecodedOutputs(const std::vector<OutputStage*>& stages);

}  // namespace quavrel
