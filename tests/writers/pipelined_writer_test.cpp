// SPDX-License-Identifier: GPL-3.0-or-later
// The encoder pipeline: a writer fed through the pipeline writes the very bytes it writes
// when fed directly, whether the encoder thread runs from the start, starts mid-file when a
// core frees, or never gets a core; the pipeline takes only free cores and gives them back;
// a failing or throwing encoder ends the file as it would without the pipeline.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/pipeline/core_budget.h"
#include "engine/pipeline/pipelined_writer.h"
#include "support/temp_dir.h"
#include "writer_fixtures.h"
#include "writers/writer.h"

namespace quavrel::test {
namespace {

// What the render pipeline hands each writer: float for Ogg Vorbis, Opus (at 48 kHz) and AAC,
// 16-bit PCM otherwise.
WAVEFORMATEX InputFormat(int codec) {
    if (codec == fmtOpus) return FloatFormat(48000, 2);
    return codec == fmtOGG || codec == fmtM4A ? FloatFormat(44100, 2) : PcmFormat(44100, 2, 16);
}

TEST(CoreBudget, ExtraThreadsTakeOnlyFreeCores) {
    CoreBudget budget(2);
    {
        const HeldCore worker(budget);
        EXPECT_TRUE(budget.tryTake());
        EXPECT_FALSE(budget.tryTake()) << "both cores busy";
        const HeldCore second(budget);  // workers are what the user asked for: always counted
        EXPECT_EQ(budget.freeCores(), -1);
        EXPECT_FALSE(budget.tryTake());
        budget.release();
    }
    EXPECT_EQ(budget.freeCores(), 2);
}

// When the encoder thread may start: from the first block, after some blocks, or never.
struct PipelineCase {
    const char* name;
    int codec;
    int freeFromBlock;  // -1: no core ever frees
};

void PrintTo(const PipelineCase& c, std::ostream* os) { *os << c.name; }

class PipelineBytes : public ::testing::TestWithParam<PipelineCase> {};

TEST_P(PipelineBytes, AreTheBytesOfTheWriterFedDirectly) {
    const PipelineCase& c = GetParam();
    TConfig config = ConfigFor(c.codec);
    config.apecompression = 4;
    const WAVEFORMATEX format = InputFormat(c.codec);
    const std::vector<std::uint8_t> pcm = SinePcm(format, 6.0, /*noise=*/true);
    TempDir dir;

    const EncodeResult direct = Encode(config, format, pcm, dir.file("direct.out"));
    ASSERT_TRUE(direct.written && direct.finished);

    CoreBudget budget(0);
    auto writer = PipelineCostlyWriter(CreateWriter(dir.file("piped.out"), WriterEnv{config, format, nullptr}),
                                       config, budget);
    auto* piped = dynamic_cast<PipelinedWriter*>(writer.get());
    ASSERT_NE(piped, nullptr) << "a costly encoder goes through the pipeline";
    const std::size_t block = 8192;
    int index = 0;
    for (std::size_t at = 0; at < pcm.size(); at += block, ++index) {
        if (index == c.freeFromBlock) budget.release();  // another worker ended
        ASSERT_TRUE(writer->Write(pcm.data() + at, std::min(block, pcm.size() - at)));
    }
    EXPECT_EQ(piped->pipelined(), c.freeFromBlock >= 0);
    const std::string file = writer->GetFileName();
    ASSERT_TRUE(writer->Finish());
    writer.reset();
    EXPECT_EQ(budget.freeCores(), c.freeFromBlock >= 0 ? 1 : 0) << "the core is given back";

    EXPECT_TRUE(ReadFileBytes(file) == ReadFileBytes(direct.fileName)) << "other bytes than the direct writer's";
    EXPECT_GT(Probe(file).duration, 5.9);
}

INSTANTIATE_TEST_SUITE_P(Writers, PipelineBytes, ::testing::Values(
    PipelineCase{"mp3_from_the_start", fmtMP3, 0},
    PipelineCase{"mp3_from_mid_file", fmtMP3, 7},
    PipelineCase{"mp3_never", fmtMP3, -1},
    PipelineCase{"ogg_from_the_start", fmtOGG, 0},
    PipelineCase{"opus_from_mid_file", fmtOpus, 5},
    PipelineCase{"m4a_from_the_start", fmtM4A, 0},
    PipelineCase{"ape_high_from_mid_file", fmtAPE, 3}),
    [](const ::testing::TestParamInfo<PipelineCase>& info) { return std::string(info.param.name); });

TEST(Pipeline, OnlyCostlyEncodersAreWrapped) {
    TempDir dir;
    CoreBudget budget(1);
    for (const auto& [codec, level, wrapped] : {std::tuple{fmtWAV, 2, false}, std::tuple{fmtFLAC, 2, false},
                                                std::tuple{fmtAPE, 2, false}, std::tuple{fmtAPE, 3, true},
                                                std::tuple{fmtMP3, 2, true}, std::tuple{fmtOGG, 2, true},
                                                std::tuple{fmtOpus, 2, true}, std::tuple{fmtM4A, 2, true}}) {
        TConfig config = ConfigFor(codec);
        config.apecompression = level;
        auto writer = PipelineCostlyWriter(CreateWriter(dir.file("f.out"), WriterEnv{config, InputFormat(codec), nullptr}), config,
                                           budget);
        EXPECT_EQ(dynamic_cast<PipelinedWriter*>(writer.get()) != nullptr, wrapped) << codec << " level " << level;
    }
}

// A writer that fails (or throws) at one block and counts what it was given.
class FailingWriter : public Twriter {
public:
    FailingWriter(int failAt, bool throws, int& finishes) : failAt_(failAt), throws_(throws), finishes_(finishes) {}
    bool Write(const std::uint8_t*, std::size_t) override {
        if (blocks_++ != failAt_) return true;
        if (throws_) throw std::runtime_error("encoder exploded");
        return false;
    }
    bool Finish() override {
        ++finishes_;
        return true;
    }
    std::string GetFileName() const override { return "/nowhere/file.mp3"; }
    std::string ErrorText() const override { return blocks_ > failAt_ ? "disk full" : ""; }

private:
    int blocks_ = 0;
    int failAt_;
    bool throws_;
    int& finishes_;
};

TEST(Pipeline, AFailingBlockFailsTheFileAndTheCoreComesBack) {
    for (const bool throws : {false, true}) {
        SCOPED_TRACE(throws ? "throws" : "returns false");
        CoreBudget budget(1);
        int finishes = 0;
        PipelinedWriter writer(std::make_unique<FailingWriter>(2, throws, finishes), budget);
        const std::uint8_t block[64] = {};
        bool refused = false;
        bool raised = false;
        // The failure shows on a later Write, at most a queue's length after its block.
        for (int i = 0; i < 20 && !refused && !raised; ++i) {
            try {
                refused = !writer.Write(block, sizeof block);
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "encoder exploded");
                raised = true;
            }
        }
        EXPECT_TRUE(throws ? raised : refused);
        if (!throws) {
            EXPECT_FALSE(writer.Finish());
            EXPECT_EQ(writer.ErrorText(), "disk full");
        } else {
            EXPECT_FALSE(writer.Finish()) << "the exception was raised once, the file still failed";
        }
        EXPECT_EQ(finishes, 1) << "the real writer closes its file once";
        EXPECT_EQ(budget.freeCores(), 1);
    }
}

}  // namespace
}  // namespace quavrel::test
