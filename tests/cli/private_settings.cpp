// SPDX-License-Identifier: GPL-3.0-or-later
// Every test of this program stores settings in a folder of its own, never the user's,
// also when the binary is run by hand outside ctest.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "support/temp_dir.h"

namespace {

class PrivateSettings : public ::testing::Environment {
public:
    void SetUp() override {
        dir_ = std::make_unique<quavrel::test::TempDir>();
        setenv("XDG_CONFIG_HOME", dir_->path().c_str(), 1);
    }
    void TearDown() override { dir_.reset(); }

private:
    std::unique_ptr<quavrel::test::TempDir> dir_;
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new PrivateSettings);

}  // namespace
