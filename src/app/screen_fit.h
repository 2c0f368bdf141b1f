// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Window geometry that fits the visible screen: a stored size taken from another screen
// or scale must not push the title bar or the menu out of reach.
#include <QRect>
#include <QSize>

namespace quavrel {

// `wanted` shrunk to fit `available` (never below `minimum` unless the screen is smaller
// still) and moved inside it; a window that already fits keeps its place.
QRect FitToScreen(QRect wanted, const QRect& available, const QSize& minimum = {});

}  // namespace quavrel
