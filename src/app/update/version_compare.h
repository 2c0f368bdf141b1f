// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Version texts as the update check compares them: decimal numbers joined by ".".
#include <QString>

namespace quavrel {

// True when `remote` names a later release than `local`. Both must contain a "." and
// consist of two to four parts, each a plain decimal number (ASCII digits only) that fits
// a signed 32-bit integer; missing trailing parts count as 0 (our own version has three).
// Anything else is no newer version. Parts are compared in order, so 1.0.1.0 is newer
// than 1.0.0.150.
bool IsNewerVersion(const QString& remote, const QString& local);
// True when `text` is a version as IsNewerVersion reads it.
bool IsVersionText(const QString& text);

}  // namespace quavrel
