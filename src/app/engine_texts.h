// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The engine's texts (statuses, refusals, log lines) are plain English strings made where
// Qt is not; the window shows them in the user's language through this table.
#include <QString>
#include <string>

namespace quavrel {

// `text` translated when it is one of the engine's known texts, else as it is.
QString EngineText(const std::string& text);
QString EngineText(const QString& text);
QString EngineText(const char* text);
// A log line whose start is a known text ("Conversion failed for: " + path): the start
// translated, the rest kept.
QString EngineLogLine(const QString& line);

}  // namespace quavrel
