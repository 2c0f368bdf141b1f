// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/screen_fit.h"

#include <algorithm>

namespace quavrel {

QRect FitToScreen(QRect wanted, const QRect& available, const QSize& minimum) {
    if (available.isEmpty()) return wanted;
    const int width = std::min(std::max(wanted.width(), minimum.width()), available.width());
    const int height = std::min(std::max(wanted.height(), minimum.height()), available.height());
    wanted.setSize(QSize(width, height));
    // Inside the screen: the right and bottom edges first, then the top left wins.
    if (wanted.right() > available.right()) wanted.moveRight(available.right());
    if (wanted.bottom() > available.bottom()) wanted.moveBottom(available.bottom());
    if (wanted.left() < available.left()) wanted.moveLeft(available.left());
    if (wanted.top() < available.top()) wanted.moveTop(available.top());
    return wanted;
}

}  // namespace quavrel
