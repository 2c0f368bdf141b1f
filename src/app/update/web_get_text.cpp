// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/update/web_get_text.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <memory>

namespace quavrel {

namespace {

struct RequestState {
    std::function<void(const QString&)> done;
    QByteArray body;
    bool full = false;      // MaxReplyBytes arrived; the request was cut short on purpose
    bool timedOut = false;  // the time limit ended it
};

QString AgentName() {
    if (QCoreApplication::instance()) return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return QStringLiteral("quavrel");
}

void TakeBody(QNetworkReply* reply, RequestState& state) {
    if (state.full) return;
    state.body += reply->read(MaxReplyBytes - state.body.size());
    state.full = state.body.size() >= MaxReplyBytes;
}

}  // namespace

void WebGetText(QNetworkAccessManager& network, const QUrl& url, std::chrono::milliseconds timeLimit,
                QObject* context, std::function<void(const QString& text)> done) {
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, AgentName());
    // Redirects are followed, but never from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = network.get(request);
    QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);

    auto state = std::make_shared<RequestState>();
    state->done = std::move(done);

    auto* limit = new QTimer(reply);
    limit->setSingleShot(true);
    QObject::connect(limit, &QTimer::timeout, context, [reply, state] {
        state->timedOut = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, context, [reply, state] {
        TakeBody(reply, *state);
        if (state->full) reply->abort();  // enough: the rest is not wanted
    });
    QObject::connect(reply, &QNetworkReply::finished, context, [reply, state] {
        if (!state->done) return;
        if (!state->timedOut) TakeBody(reply, *state);
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const bool answered = !state->timedOut && (state->full || reply->error() == QNetworkReply::NoError) &&
                              status >= 200 && status < 300;
        const QString text = answered ? QString::fromLatin1(state->body) : QString();
        auto done = std::move(state->done);
        state->done = nullptr;
        done(text);
    });
    // A dead network must never hold the program: the whole request has this long.
    limit->start(timeLimit);
}

}  // namespace quavrel
