// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SIGINT and SIGTERM as a Qt signal on the main thread (the self-pipe pattern): the
// handler only writes a byte into a pipe, whose reading end the main thread's event loop
// watches. The handler does not restart system calls (no SA_RESTART), so a step blocked
// in one on the thread the signal lands on returns EINTR and ends. One at a time; the
// signals' earlier handling comes back when it is destroyed.
#include <QObject>
#include <QSocketNotifier>
#include <atomic>
#include <initializer_list>
#include <memory>

namespace quavrel {

class InterruptNotifier : public QObject {
    Q_OBJECT
public:
    // `raise`: flags the handler itself sets at once (a cancel flag that a step busy on
    // the main thread watches, where the event loop would hear of the signal too late).
    explicit InterruptNotifier(std::initializer_list<std::atomic<bool>*> raise = {}, QObject* parent = nullptr);
    ~InterruptNotifier() override;

signals:
    // SIGINT or SIGTERM arrived (once per wake-up of the event loop, however many came).
    void interrupted();

private:
    void drain();

    int pipe_[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
};

// The exit status of a run ended by SIGINT or SIGTERM, as quavrel-convert's.
inline constexpr int InterruptedExitCode = 130;

}  // namespace quavrel
