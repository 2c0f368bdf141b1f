// SPDX-License-Identifier: GPL-3.0-or-later
// ctest hands every test the whole environment the CMake files promise, not only its first
// entry: a test run through a plain ctest sees all of it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace quavrel::test {
namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

TEST(CtestEnvironment, EveryEntryArrives) {
    // The first entry of the list, set only by ctest: alone, it would show that the rest was lost.
    if (Env("QUAVREL_TEST_ENVIRONMENT") != "ctest") GTEST_SKIP() << "not run through ctest";
    EXPECT_EQ(Env("XDG_CONFIG_HOME"), QUAVREL_BINARY_DIR "/test-xdg-config");
    EXPECT_EQ(Env("XDG_CACHE_HOME"), QUAVREL_BINARY_DIR "/test-xdg-cache");
    EXPECT_EQ(Env("QT_QPA_PLATFORM"), "offscreen");
    EXPECT_EQ(Env("SDL_AUDIODRIVER"), "dummy");
    EXPECT_EQ(Env("ASAN_OPTIONS"), "detect_leaks=1:abort_on_error=0");
    EXPECT_EQ(Env("LSAN_OPTIONS"), "suppressions=" QUAVREL_SOURCE_DIR "/tests/lsan.supp:print_suppressions=0");
    EXPECT_EQ(Env("UBSAN_OPTIONS"), "print_stacktrace=1:halt_on_error=1");
}

}  // namespace
}  // namespace quavrel::test
