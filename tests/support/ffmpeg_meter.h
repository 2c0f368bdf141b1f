// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// FFmpeg's ebur128 meter on a decoded file: the oracle for loudness and true peaks.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "support/temp_dir.h"

namespace quavrel::test {

struct Heard {
    double lufs = NAN;
    double truePeakDb = NAN;
};

// The meter (peak=true) with `options` added (for example dualmono): the integrated loudness
// and the largest true peak it reports, to a hundredth of a dB (the filter's per-frame
// values; its summary rounds to a tenth).
inline Heard FfmpegMeter(const std::string& file, const std::string& options = "") {
    std::string out;
    RunProgram({"ffmpeg", "-hide_banner", "-nostats", "-i", file, "-af",
                "ebur128=peak=true:metadata=1" + options + ",ametadata=print", "-f", "null", "-"},
               &out, true);
    Heard heard;
    double peak = 0.0;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (auto at = line.find("lavfi.r128.true_peak="); at != std::string::npos)
            peak = std::max(peak, std::stod(line.substr(at + 21)));
        if (auto at = line.find("lavfi.r128.I="); at != std::string::npos) heard.lufs = std::stod(line.substr(at + 13));
    }
    heard.truePeakDb = peak > 0.0 ? 20.0 * std::log10(peak) : -HUGE_VAL;
    return heard;
}

}  // namespace quavrel::test
