// SPDX-License-Identifier: GPL-3.0-or-later
// --stem-balance equal: every stem at one loudness (ffmpeg's EBU R128 meter), the mix the sum
// of the balanced stems (decoded by ffmpeg), and the gains in metadata.yaml (PyYAML) what
// moved each stem from its level in the mix.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "stems/stem_fixtures.h"

namespace quavrel::datasets_test {
namespace {

namespace fs = std::filesystem;

// Integrated loudness by ffmpeg's ebur128 filter (its summary's "I:" line); NaN when unread.
double FfmpegLufs(const std::string& file) {
    std::string out;
    test::RunProgram({"ffmpeg", "-nostats", "-hide_banner", "-i", file, "-af", "ebur128", "-f", "null", "-"}, &out, true);
    const auto at = out.rfind("I:");
    return at == std::string::npos ? NAN : std::strtod(out.c_str() + at + 2, nullptr);
}

// From metadata.yaml by PyYAML: overall_gain_db, then the stems' balance_gain_db in stem
// order; empty unless its stem_balance is `balance`.
std::vector<double> GainsOf(const std::string& folder, const std::string& balance) {
    std::string out;
    test::RunProgram({"python3", "-c",
                      "import sys, yaml\n"
                      "meta = yaml.safe_load(open(sys.argv[1] + '/metadata.yaml'))\n"
                      "print(meta['stem_balance'])\n"
                      "print(meta['overall_gain_db'])\n"
                      "for key in sorted(meta['stems']): print(meta['stems'][key]['balance_gain_db'])\n",
                      folder},
                     &out, true);
    std::vector<double> gains;
    std::size_t line = out.find('\n');
    if (out.substr(0, line) != balance) return gains;
    while (line != std::string::npos && line + 1 < out.size()) {
        gains.push_back(std::strtod(out.c_str() + line + 1, nullptr));
        line = out.find('\n', line + 1);
    }
    return gains;
}

struct BalanceCase {
    const char* name;
    std::vector<std::string> args;
    int balanced;  // stems brought to one loudness (a shared-effects stem is not)
};

void PrintTo(const BalanceCase& c, std::ostream* os) { *os << c.name; }

class StemBalanceRun : public stems_test::ConverterTest, public ::testing::WithParamInterface<BalanceCase> {};

TEST_P(StemBalanceRun, StemsShareOneLoudnessAndSumToTheMix) {
    const BalanceCase& c = GetParam();
    test::WriteFileBytes(dir.file("piece.mid"), stems_test::FourChannelPiece(70, 2));
    std::vector<std::string> args = {"--layout", "slakh", "--format", "wav", "--wav-bits", "float"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::vector<std::string> plain = args;
    plain.insert(plain.end(), {"-o", dir.file("plain"), dir.file("piece.mid")});
    args.insert(args.end(), {"--stem-balance", "equal", dir.file("piece.mid")});
    std::string log;
    fs::create_directories(dir.file("plain"));
    ASSERT_EQ(convert(plain, &log), 0) << log;
    ASSERT_EQ(convert(args, &log), 0) << log;

    int stems = 0;
    const double residual =
        stems_test::StemResidual(dir.file("out/piece/mix.wav"), dir.file("out/piece/stems"), ".wav", stems);
    EXPECT_GE(residual, 0.0) << "a stem's length is not the mix's";
    EXPECT_LT(20.0 * std::log10(std::max(residual, 1e-12)), -90.0);
    const std::vector<double> gains = GainsOf(dir.file("out/piece"), "equal");
    const std::vector<double> before = GainsOf(dir.file("plain/piece"), "mix");
    ASSERT_EQ(gains.size(), static_cast<std::size_t>(stems) + 1);
    ASSERT_EQ(before.size(), gains.size());
    // With normalisation the balanced mix gets a gain of its own.
    const double overall = gains[0] - before[0];
    std::vector<double> lufs;
    for (int s = 0; s < stems; ++s) {
        const std::string name = "/stems/S0" + std::to_string(s) + ".wav";
        const double balanced = FfmpegLufs(dir.file("out/piece") + name);
        const double unbalanced = FfmpegLufs(dir.file("plain/piece") + name);
        if (s < c.balanced) lufs.push_back(balanced);
        // What the gain says it did is what the meter hears (0.1 LU: the meter's rounding).
        EXPECT_NEAR(balanced - unbalanced, gains[static_cast<std::size_t>(s) + 1] + overall, 0.15) << name;
        EXPECT_EQ(before[static_cast<std::size_t>(s) + 1], 0.0) << name;
    }
    ASSERT_EQ(lufs.size(), static_cast<std::size_t>(c.balanced));
    const auto [low, high] = std::minmax_element(lufs.begin(), lufs.end());
    EXPECT_LE(*high - *low, 0.2) << "balanced stems from " << *low << " to " << *high << " LUFS";
}

INSTANTIATE_TEST_SUITE_P(
    Settings, StemBalanceRun,
    ::testing::Values(BalanceCase{"PerInstrument", {}, 4},
                      BalanceCase{"Normalised", {"--normalize", "-14"}, 4},
                      BalanceCase{"SharedEffects", {"--stems", "channel", "--stem-effects", "shared"}, 3}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quavrel::datasets_test
