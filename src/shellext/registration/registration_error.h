// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A registration step that failed; the message names the entry and the system's reason.
#include <stdexcept>

namespace quavrel::shell {

class RegistrationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace quavrel::shell
