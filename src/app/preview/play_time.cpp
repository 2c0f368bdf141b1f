// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/preview/play_time.h"

namespace quavrel {

QString PlayTimeText(int elapsedSeconds, int totalSeconds) {
    return QString::asprintf("%.2d:%.2d/%.2d:%.2d", elapsedSeconds / 60, elapsedSeconds % 60, totalSeconds / 60,
                             totalSeconds % 60);
}

}  // namespace quavrel
