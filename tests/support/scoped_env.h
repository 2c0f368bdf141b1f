// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sets an environment variable for the life of the object, then restores it (or removes it
// when it was not set). Programs and libraries read some variables each time they start
// something (SDL its audio driver, the desktop lookups their XDG folders).
#include <cstdlib>
#include <optional>
#include <string>

namespace quavrel::test {

class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace quavrel::test
