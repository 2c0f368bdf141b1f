#pragma once
// The process-wide table of listed WMA formats, filled by the codec catalogue at start-up
// and only read afterwards. All zero until then.
#include <array>
#include <cstdint>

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
extern std::array<TWMAFormat, WMAFormatCount> WMAFormats;

// The entry at `index`, or an all-zero entry when the index names none.
const TWMAFormat& WMAFormatAt(int index);

}  // namespace quavrel
