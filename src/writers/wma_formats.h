// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The listed WMA formats: the codec catalogue fills its table at start-up, and the front
// end hands it to the batch, which hands it to the WMA writer in its environment.
#include <array>
#include <cstdint>
#include <span>

namespace quavrel {

struct TWMAFormat {
    std::int32_t streambitrate = 0;
    std::int32_t samplerate = 0;
    std::int32_t channels = 0;
    std::int32_t formatindex = 0;
    std::int32_t codecindex = 0;
    std::int32_t vbr = 0;
    std::int32_t bits = 0;
};

inline constexpr int WMAFormatCount = 501;
using WMAFormatTable = std::array<TWMAFormat, WMAFormatCount>;
using WMAFormatList = std::span<const TWMAFormat>;

// The entry at `index`, or an all-zero entry when the index names none.
const TWMAFormat& WMAFormatAt(WMAFormatList formats, int index);

}  // namespace quavrel
