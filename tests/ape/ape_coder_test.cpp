// SPDX-License-Identifier: GPL-3.0-or-later
// The building blocks checked against known answers: CRC-32 and MD5 vectors, the vector
// kernels against the plain loops, and whole files against golden byte vectors.
#include <gtest/gtest.h>

#include <random>

#include "ape_test_support.h"
#include "platform/ape/crc32.h"
#include "platform/ape/md5.h"
#include "platform/ape/nn_filter.h"
#include "platform/ape/nn_kernels.h"
#include "support/temp_dir.h"

namespace quavrel::test {
namespace {

std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

Pcm FromHex(const std::string& hex) {
    Pcm out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

TEST(ApeChecksums, Crc32KnownValues) {
    const std::string check = "123456789";
    EXPECT_EQ(ape::Crc32(reinterpret_cast<const std::uint8_t*>(check.data()), check.size()), 0xCBF43926u);
    const Pcm block = FromHex("d2041fef");
    EXPECT_EQ(ape::Crc32(block.data(), block.size()), 0x57fff7a5u);
    EXPECT_EQ(ape::Crc32(nullptr, 0), 0u);
}

TEST(ApeChecksums, Md5KnownValuesInAnyPieces) {
    const std::pair<std::string, std::string> vectors[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [text, digest] : vectors) {
        for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{64}, std::size_t{1000}}) {
            ape::Md5 md5;
            for (std::size_t at = 0; at < text.size(); at += piece)
                md5.Update(text.data() + at, std::min(piece, text.size() - at));
            const auto d = md5.Final();
            EXPECT_EQ(Hex(std::string(d.begin(), d.end())), digest) << '"' << text << "\" in pieces of " << piece;
        }
    }
}

// The vector forms must give bit for bit what the plain loops give, extremes included.
TEST(ApeNNKernels, MatchThePlainLoops) {
    const ape::NNKernels& best = ape::BestNNKernels();
    const ape::NNKernels& plain = ape::PortableNNKernels();
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> any(-32768, 32767);
    for (int n : {16, 32, 64, 256, 1280}) {
        for (int round = 0; round < 20; ++round) {
            std::vector<std::int16_t> w(n), d(n), a(n);
            for (int j = 0; j < n; ++j) {
                // Every fourth round is all -32768: the pairwise products overflow 31 bits.
                w[j] = static_cast<std::int16_t>(round % 4 == 0 ? -32768 : any(rng));
                d[j] = static_cast<std::int16_t>(round % 4 == 0 ? -32768 : any(rng));
                a[j] = static_cast<std::int16_t>(any(rng));
            }
            EXPECT_EQ(best.dot(w.data(), d.data(), n), plain.dot(w.data(), d.data(), n)) << best.name << " n=" << n;
            auto w1 = w, w2 = w;
            best.add(w1.data(), a.data(), n);
            plain.add(w2.data(), a.data(), n);
            EXPECT_EQ(w1, w2);
            best.sub(w1.data(), a.data(), n);
            plain.sub(w2.data(), a.data(), n);
            EXPECT_EQ(w1, w2);
        }
    }
}

TEST(ApeNNKernels, FilterOutputDoesNotDependOnTheKernels) {
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> big(-200000, 200000);
    std::vector<std::int32_t> input(20000);
    for (auto& v : input) v = big(rng);
    for (const auto& [order, shift] : {std::pair{16, 11}, {256, 13}, {1280, 15}}) {
        ape::NNFilter fast(order, shift, ape::BestNNKernels());
        ape::NNFilter plain(order, shift, ape::PortableNNKernels());
        auto a = input, b = input;
        fast.Compress(a.data(), a.size());
        plain.Compress(b.data(), b.size());
        EXPECT_EQ(a, b) << "order " << order;
    }
}

// Golden files of shared/formats/ape.md (appendix B), byte for byte (level fast, 44100 Hz).
struct GoldenCase {
    const char* name;
    int channels;
    const char* pcm;
    const char* file;
};

const GoldenCase GoldenCases[] = {
    {"OneStereoBlock", 2, "d2041fef",
     "4d41 4320 960f 0000 3400 0000 1800 0000"
     "0400 0000 0000 0000 1000 0000 0000 0000"
     "0000 0000 a60b 31bc 162e 569f 09c5 acd4"
     "654c 20d8 e803 2000 0020 0100 0100 0000"
     "0100 0000 1000 0200 44ac 0000 5000 0000"
     "d2fb ff2b b3d5 ff00 0000 a17b 0000 0000"},
    {"ThreeStereoBlocks", 2, "01000200fdff0400ff7f0080",
     "4d414320960f00003400000018000000040000000000000018000000000000000000000086bf4d80ce333592817f74cab26129e3"
     "e80320000020010003000000010000001000020044ac000050000000"
     "9e7cae7242260000bf8476c1250040dd0028601200000000"},
};

TEST(ApeGoldenFiles, ByteExact) {
    for (const GoldenCase& c : GoldenCases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        EncodeOptions options;
        options.level = 1000;
        ASSERT_EQ(EncodeApe(dir.file("g.ape"), FromHex(c.pcm), c.channels, 44100, options), 0);
        std::string expected = c.file;
        expected.erase(std::remove(expected.begin(), expected.end(), ' '), expected.end());
        EXPECT_EQ(Hex(ReadFileBytes(dir.file("g.ape"))), expected);
    }
}

TEST(ApeGoldenFiles, MonoSilenceUsesTheSilenceFlag) {
    TempDir dir;
    EncodeOptions options;
    options.level = 1000;
    ASSERT_EQ(EncodeApe(dir.file("s.ape"), Pcm(40000, 0), 1, 44100, options), 0);
    const std::string f = ReadFileBytes(dir.file("s.ape"));
    ASSERT_EQ(f.size(), 0x50u + 16);
    EXPECT_EQ(Hex(f.substr(0x50)), "3ca254f3010000000000010000000000");
    EXPECT_EQ(Le32(f, 60), 20000u);
    EXPECT_EQ(Le16(f, 70), 1u);
}

}  // namespace
}  // namespace quavrel::test
