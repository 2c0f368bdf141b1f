// SPDX-License-Identifier: GPL-3.0-or-later
// The converter between the synthesiser's 16-bit PCM and each writer's layout.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/dsp/sample_converter.h"

namespace quavrel {
namespace {

std::vector<std::uint8_t> S16(std::initializer_list<int> samples) {
    std::vector<std::uint8_t> out;
    for (int s : samples) {
        out.push_back(static_cast<std::uint8_t>(s & 0xFF));
        out.push_back(static_cast<std::uint8_t>((s >> 8) & 0xFF));
    }
    return out;
}

TEST(SampleConverter, SameLayoutIsBitExact) {
    SampleConverter c(44100, 44100, 2, 2, sfInt16, sfInt16);
    const auto in = S16({0, -1, 32767, -32768, 1234, -4321});
    std::vector<std::uint8_t> out(c.MaxOutputBytes());
    ASSERT_EQ(c.process(in.data(), in.size(), out.data()), in.size());
    EXPECT_TRUE(std::equal(in.begin(), in.end(), out.begin()));
    EXPECT_EQ(c.flush(out.data()), 0u);
}

TEST(SampleConverter, WiderIntegersAreExactShifts) {
    const auto in = S16({-32768, 1, 32767});
    std::vector<std::uint8_t> out(64);
    SampleConverter c24(8000, 8000, 1, 1, sfInt16, sfInt24);
    ASSERT_EQ(c24.process(in.data(), in.size(), out.data()), 9u);
    const std::uint8_t want24[] = {0x00, 0x00, 0x80, 0x00, 0x01, 0x00, 0x00, 0xFF, 0x7F};
    EXPECT_EQ(0, std::memcmp(out.data(), want24, 9));
    SampleConverter c32(8000, 8000, 1, 1, sfInt16, sfInt32);
    ASSERT_EQ(c32.process(in.data(), in.size(), out.data()), 12u);
    std::int32_t v[3];
    std::memcpy(v, out.data(), 12);
    EXPECT_EQ(v[0], -32768 * 65536);
    EXPECT_EQ(v[1], 65536);
    EXPECT_EQ(v[2], 32767 * 65536);
}

TEST(SampleConverter, FloatAndMonoMix) {
    SampleConverter c(8000, 8000, 2, 1, sfInt16, sfFloat32);
    const auto in = S16({16384, 0, -32768, -32768});
    std::vector<std::uint8_t> out(64);
    ASSERT_EQ(c.process(in.data(), in.size(), out.data()), 8u);
    float f[2];
    std::memcpy(f, out.data(), 8);
    EXPECT_FLOAT_EQ(f[0], 0.25f);
    EXPECT_FLOAT_EQ(f[1], -1.0f);
}

TEST(SampleConverter, MonoToStereoDuplicates) {
    SampleConverter c(8000, 8000, 1, 2, sfInt16, sfInt16);
    const auto in = S16({100, -200});
    std::vector<std::uint8_t> out(64);
    ASSERT_EQ(c.process(in.data(), in.size(), out.data()), 8u);
    const auto want = S16({100, 100, -200, -200});
    EXPECT_TRUE(std::equal(want.begin(), want.end(), out.begin()));
}

TEST(SampleConverter, EightBitIsUnsignedAndDitheredAroundTheValue) {
    SampleConverter c(8000, 8000, 1, 1, sfInt16, sfInt8);
    std::vector<int> samples(1000, 8192);  // a quarter of full scale: 128 + 32
    std::vector<std::uint8_t> in;
    for (int s : samples) {
        in.push_back(static_cast<std::uint8_t>(s & 0xFF));
        in.push_back(static_cast<std::uint8_t>(s >> 8));
    }
    std::vector<std::uint8_t> out(c.MaxOutputBytes());
    ASSERT_EQ(c.process(in.data(), in.size(), out.data()), 1000u);
    double sum = 0;
    for (int i = 0; i < 1000; ++i) {
        EXPECT_NEAR(out[static_cast<std::size_t>(i)], 160, 2);
        sum += out[static_cast<std::size_t>(i)];
    }
    EXPECT_NEAR(sum / 1000, 160, 0.2);
}

TEST(SampleConverter, RateChangeKeepsLengthAndFitsTheRenderBuffer) {
    // The worst case the pipeline meets: 8-bit-sized blocks upsampled 8000 -> 96000 Hz.
    SampleConverter c(8000, 96000, 1, 2, sfInt16, sfFloat32);
    EXPECT_LE(c.MaxOutputBytes(), 1u << 20);
    std::vector<std::uint8_t> in(SampleConverter::MaxInputBytes);
    for (std::size_t i = 0; i < in.size() / 2; ++i) {
        const auto s = static_cast<std::int16_t>(10000 * std::sin(i * 0.05));
        in[2 * i] = static_cast<std::uint8_t>(s);
        in[2 * i + 1] = static_cast<std::uint8_t>(s >> 8);
    }
    std::vector<std::uint8_t> out(c.MaxOutputBytes());
    std::size_t total = 0;
    for (int block = 0; block < 4; ++block) total += c.process(in.data(), in.size(), out.data());
    total += c.flush(out.data());
    const std::size_t frames = total / 8;
    EXPECT_NEAR(static_cast<double>(frames), 4 * (SampleConverter::MaxInputBytes / 2) * 12.0, 2.0);
}

TEST(SampleConverter, RejectsLayoutsItCannotProduce) {
    EXPECT_THROW(SampleConverter(44100, 44100, 2, 3, sfInt16, sfInt16), std::runtime_error);
    EXPECT_THROW(SampleConverter(44100, 44100, 2, 2, sfInvalidSource, sfInt16), std::runtime_error);
    EXPECT_THROW(SampleConverter(44100, 44100, 2, 2, sfInt16, sfInvalidOutput), std::runtime_error);
}

}  // namespace
}  // namespace quavrel
