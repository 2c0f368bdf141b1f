// SPDX-License-Identifier: GPL-3.0-or-later
// SHA-256 of byte streams (the FIPS 180-4 examples) and of files (sha256sum as the oracle).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "platform/files/sha256.h"
#include "support/temp_dir.h"

namespace quavrel {
namespace {

struct VectorCase {
    const char* name;
    std::string message;
    const char* digest;
};

void PrintTo(const VectorCase& c, std::ostream* os) { *os << c.name; }

class Sha256Vectors : public ::testing::TestWithParam<VectorCase> {};

TEST_P(Sha256Vectors, WholeAndInPiecesGiveTheKnownDigest) {
    const VectorCase& c = GetParam();
    Sha256 whole;
    whole.add(c.message.data(), c.message.size());
    EXPECT_EQ(whole.hex(), c.digest);
    // Pieces of an odd size cross every internal block boundary at another place.
    Sha256 pieces;
    for (std::size_t at = 0; at < c.message.size(); at += 7)
        pieces.add(c.message.data() + at, std::min<std::size_t>(7, c.message.size() - at));
    EXPECT_EQ(pieces.hex(), c.digest);
}

INSTANTIATE_TEST_SUITE_P(Fips180, Sha256Vectors, ::testing::Values(
    VectorCase{"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    VectorCase{"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    VectorCase{"two_blocks_448_bits", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
               "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    VectorCase{"million_a", std::string(1000000, 'a'),
               "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"}),
    [](const auto& info) { return std::string(info.param.name); });

struct FileCase {
    const char* name;
    std::size_t bytes;
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class Sha256File : public ::testing::TestWithParam<FileCase> {};

// Sizes around the read block (1 MiB): the last, partial block must count, and only once.
TEST_P(Sha256File, MatchesSha256sum) {
    test::TempDir dir;
    std::string bytes(GetParam().bytes, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 131 + i / 977) & 0xFF);
    const std::string path = dir.file("data.bin");
    test::WriteFileBytes(path, bytes);
    std::string oracle;
    ASSERT_EQ(test::RunProgram({"sha256sum", path}, &oracle), 0);
    EXPECT_EQ(Sha256::OfFile(path), oracle.substr(0, 64));
}

INSTANTIATE_TEST_SUITE_P(Sizes, Sha256File, ::testing::Values(
    FileCase{"empty", 0}, FileCase{"one_byte", 1}, FileCase{"one_mebibyte_less_one", (1u << 20) - 1},
    FileCase{"one_mebibyte", 1u << 20}, FileCase{"three_mebibytes_and_some", 3u * (1u << 20) + 12345}),
    [](const auto& info) { return std::string(info.param.name); });

// Only regular files are read: a FIFO would block the open or the first read for ever.
TEST(Sha256OfFile, RefusesWhatIsNotAReadableRegularFile) {
    test::TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    EXPECT_EQ(Sha256::OfFile(dir.file("fifo")), std::nullopt) << "FIFO";
    EXPECT_EQ(Sha256::OfFile(dir.path().string()), std::nullopt) << "folder";
    EXPECT_EQ(Sha256::OfFile(dir.file("missing")), std::nullopt) << "missing";
}

}  // namespace
}  // namespace quavrel
