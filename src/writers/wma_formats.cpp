// SPDX-License-Identifier: GPL-3.0-or-later
#include "writers/wma_formats.h"

namespace quavrel {

const TWMAFormat& WMAFormatAt(WMAFormatList formats, int index) {
    static const TWMAFormat none{};
    if (index < 0 || static_cast<std::size_t>(index) >= formats.size()) return none;
    return formats[static_cast<std::size_t>(index)];
}

}  // namespace quavrel
