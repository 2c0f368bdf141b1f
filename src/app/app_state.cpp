// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/app_state.h"

namespace quavrel {

std::atomic<bool> ConversionRunning{false};
std::atomic<bool> CancelRequested{false};
std::atomic<bool> ScanCancelRequested{false};

}  // namespace quavrel
