// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The preview's time label: elapsed and total time as minutes and seconds, each at least
// two digits ("00:00/02:05"; from 100 minutes on the minutes take three digits).
#include <QString>

namespace quavrel {

// "%.2d:%.2d/%.2d:%.2d" with elapsed minutes and seconds, total minutes and seconds.
QString PlayTimeText(int elapsedSeconds, int totalSeconds);

}  // namespace quavrel
