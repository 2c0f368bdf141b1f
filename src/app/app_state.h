// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The process-wide busy and cancel flags. The main thread writes them; the batch and scan
// threads only poll them.
#include <atomic>

namespace quavrel {

// A batch or a folder scan is running: Convert, closing, delete and clear are refused.
extern std::atomic<bool> ConversionRunning;
// Cancel the batch; cleared when a batch starts.
extern std::atomic<bool> CancelRequested;
// Cancel the folder scan.
extern std::atomic<bool> ScanCancelRequested;

// What every Cancel button does: both cancel flags at once.
inline void RequestCancel() {
    CancelRequested = true;
    ScanCancelRequested = true;
}

}  // namespace quavrel
