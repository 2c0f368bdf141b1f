// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A one-answer HTTP server on 127.0.0.1 for the update tests, run by the test's own
// event loop: every request gets the same scripted reply, or none at all.
#include <QByteArray>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>

namespace quavrel::test {

class LocalHttpServer {
public:
    LocalHttpServer();
    quint16 port() const { return server_.serverPort(); }
    // `url` moved to this server (scheme http, host 127.0.0.1, our port).
    QUrl at(QUrl url) const;

    void reply(int status, QByteArray body) {
        status_ = status;
        body_ = std::move(body);
        silent_ = false;
    }
    // Accept the connection, read the request, and never answer.
    void neverAnswer() { silent_ = true; }

    // "GET <target> HTTP/1.1" and the User-Agent of every request received.
    QStringList requestLines;
    QStringList agents;

    // A port on 127.0.0.1 where nobody listens.
    static quint16 DeadPort();

private:
    void serve(class QTcpSocket* socket);

    QTcpServer server_;
    int status_ = 200;
    QByteArray body_;
    bool silent_ = false;
};

}  // namespace quavrel::test
