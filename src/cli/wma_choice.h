// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The WMA codec and format a run writes with, judged against the catalogue's lists.
#include <string>
#include <vector>

#include "settings/store/config.h"
#include "writers/wma_catalogue.h"

namespace quavrel::cli {

// Builds the catalogue's lists for `cfg`. A codec or format named on the command line
// (`given` holds its key: "wmacodec", "wmaformat") that the lists lack is refused: the
// returned text names the lists' bounds. A stored one is lowered into the lists, as at the
// desktop program's start (the defaults name the last codec and its last format), with a line
// in `warnings` when it is not the default.
std::string ChooseWmaFormat(WMACatalogue& catalogue, TConfig& cfg, const std::vector<std::string>& given,
                            std::vector<std::string>& warnings);

}  // namespace quavrel::cli
