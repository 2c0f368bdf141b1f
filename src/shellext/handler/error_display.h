// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the handler tells the user that the program could not be started. The handler runs with
// no window of its own, so the desktop shows the message as a notification.
#include <string>

namespace quavrel::shell {

class ErrorDisplay {
public:
    virtual ~ErrorDisplay() = default;
    // `text` is the user-facing message; `detail` (the system's reason) is for logs only.
    virtual void ShowError(const std::string& text, const std::string& detail) = 0;
};

// A desktop notification through `notify-send` when it is installed (started from an argv array,
// not waited for), and always a line on stderr, which file managers keep in the session log.
class DesktopErrorDisplay : public ErrorDisplay {
public:
    void ShowError(const std::string& text, const std::string& detail) override;
};

// The first executable file called `name` in the folders of $PATH; empty when there is none.
std::string FindInPath(const std::string& name);

}  // namespace quavrel::shell
