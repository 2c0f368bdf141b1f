#include "writers/wma_formats.h"

namespace quavrel {

std::array<TWMAFormat, WMAFormatCount> WMAFormats{};

const TWMAFormat& WMAFormatAt(int index) {
    static const TWMAFormat none{};
    if (index < 0 || index >= WMAFormatCount) return none;
    return WMAFormats[static_cast<std::size_t>(index)];
}

}  // namespace quavrel
