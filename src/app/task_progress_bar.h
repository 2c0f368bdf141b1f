// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TWin7TaskProgressBar: progress on the program's launcher/taskbar entry. On Linux desktops
// that is the LauncherEntry D-Bus signal (Plasma, Dock, Plank show it). Without a session
// bus the object is inert: every call only changes its stored fields. Main thread only.
// The desktop hears of a new position at most a few times a second (a batch moves it far
// more often); a change of state, and the last position, always reach it.
#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <functional>

namespace quavrel {

class TWin7TaskProgressBar {
public:
    // State table indices: 0 no progress, 1 indeterminate, 2 normal, 3 error, 4 paused.
    enum : unsigned char { StateNone = 0, StateIndeterminate = 1, StateNormal = 2, StateError = 3, StatePaused = 4 };

    // Where the progress goes: state index, position, maximum.
    using Publisher = std::function<void(unsigned char state, int position, int maximum)>;

    // `desktopId` names the program's .desktop entry ("example.tarnwick.Quavrel.desktop"); empty, or no
    // session bus, leaves the object inert.
    explicit TWin7TaskProgressBar(const QString& desktopId);
    // Publishes through `publisher` instead of D-Bus (tests); a null one leaves it inert.
    // Positions are published at most once every `minIntervalMs`.
    explicit TWin7TaskProgressBar(Publisher publisher, int minIntervalMs = DefaultIntervalMs);

    // A quarter of a second: the bar still moves smoothly, the bus hears 4 signals a second.
    static constexpr int DefaultIntervalMs = 250;
    ~TWin7TaskProgressBar();
    TWin7TaskProgressBar(const TWin7TaskProgressBar&) = delete;
    TWin7TaskProgressBar& operator=(const TWin7TaskProgressBar&) = delete;

    void SetPosition(int value);
    void SetState(unsigned char index);
    void SetVisible(bool value);

    bool active() const { return connected_; }
    int maximum() const { return maximum_; }
    int position() const { return position_; }
    unsigned char state() const { return state_; }
    bool visible() const { return visible_; }

private:
    void init();
    // Publishes the current state unless the desktop has it already; a new position only
    // once the interval since the last one has passed (else when it has).
    void publish();
    void send();

    Publisher publisher_;
    int minIntervalMs_ = DefaultIntervalMs;
    QElapsedTimer sinceSent_;
    QTimer pending_;  // sends the newest position once the interval is over
    bool sent_ = false;
    unsigned char sentState_ = 0;
    int sentPosition_ = 0;
    bool connected_ = false;
    int maximum_ = 100;
    int position_ = 10;
    unsigned char state_ = StateNormal;
    bool visible_ = false;
    bool indeterminate_ = false;  // never set here; kept for SetPosition's rule
};

}  // namespace quavrel
