// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A short text fetched from a web server, without blocking the thread: the update check
// asks the maker's site for the newest version number with it.
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>

class QNetworkAccessManager;
class QObject;

namespace quavrel {

// At most this much of a reply is read; the rest is never asked for.
inline constexpr qsizetype MaxReplyBytes = 1024;
// The whole request, from the name look-up to the last byte, must end within this time.
inline constexpr std::chrono::milliseconds DefaultWebTimeLimit{8000};

// Starts a GET of `url` and returns at once. `done` runs once, later, on this thread's event
// loop, with the first MaxReplyBytes bytes of the reply body as Latin-1 text; with an empty
// text when the server cannot be reached, answers with an HTTP error status, sends nothing,
// or has not finished within `timeLimit`. If `context` is destroyed first, `done` never
// runs and the request is aborted when `network` goes. The agent name is the program's
// file name, as the web server's log should show it.
void WebGetText(QNetworkAccessManager& network, const QUrl& url, std::chrono::milliseconds timeLimit,
                QObject* context, std::function<void(const QString& text)> done);

}  // namespace quavrel
