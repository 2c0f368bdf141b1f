// SPDX-License-Identifier: GPL-3.0-or-later
// The WMA writer over a fake layer: the creation steps and their messages, the time
// stamps of the blocks, and the checks on the chosen table entry.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/output_format.h"
#include "fake_wma_layer.h"
#include "support/temp_dir.h"
#include "writers/wma_catalogue.h"
#include "writers/wma_formats.h"
#include "writers/wma_writer.h"
#include "support/recording_sink.h"

namespace quavrel {
namespace {

using test::FakeFormat;
using test::FakeLayer;

using test::RecordingSink;

// One codec: CBR formats 44.1 kHz stereo and 8 kHz mono, one VBR format at 44.1 kHz stereo.
class WMAwriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The order here fixes the numbers that Choose takes: the codec's CBR formats come first
        // and its VBR formats follow, so 0 is 44.1 kHz stereo CBR, 1 is 8 kHz mono CBR and 2 is
        // the VBR entry. Adding a format in the middle would shift the indexes used by the tests.
        layer.codecs = {{"Fake WMA",
                         {FakeFormat("128 kbps, 44 kHz, stereo CBR", 44100, 2, 16),
                          FakeFormat("32 kbps, 8 kHz, mono CBR", 8000, 1, 16, 32000)},
                         std::vector<wma::FormatDesc>{FakeFormat("VBR Quality 90, 44 kHz, stereo", 44100, 2, 16)}}};
        Choose(0);
    }
    // Lists the formats and resolves the PCM the pipeline would hand over for `format`.
    void Choose(int format) {
        WMACatalogue catalogue(layer);
        cfg.codec = fmtWMA;
        catalogue.configwma(cfg);
        // Set after configwma has worked on cfg, so the choice under test stands whatever that
        // call stored there, and before ResolveOutputFormat, which reads it.
        cfg.wmaformat = format;
        formats = catalogue.WMAFormats();
        pcm = ResolveOutputFormat(cfg, WAVE_FORMAT_PCM, 44100, 2, 16, formats);
    }
    // Builds the writer from cfg, pcm and formats as they are at this moment, so a test changes
    // them, or the layer, after Choose and before this call. A creation step that fails fatally
    // comes out as a WriterError from here.
    std::unique_ptr<WMAwriter> Make() {
        return std::make_unique<WMAwriter>(layer, dir.file("song.mid"), WriterEnv{cfg, pcm, &sink, formats});
    }

    FakeLayer layer;
    WMAFormatTable formats{};  // as the catalogue listed them
    TConfig cfg;
    WAVEFORMATEX pcm;
    RecordingSink sink;
    test::TempDir dir;
};

TEST_F(WMAwriterTest, TenthOfASecondBlocksAreStampedInHundredNanoseconds) {
    auto w = Make();
    // The source name song.mid is passed in, and the writer swaps the extension for its own.
    EXPECT_EQ(w->GetFileName(), dir.file("song.wma"));
    EXPECT_EQ(layer.log.fileName, dir.file("song.wma"));
    // 4410 frames of 4 bytes are a tenth of a second at 44100 Hz, which is 1,000,000 units of 100
    // ns.
    std::vector<std::uint8_t> block(4410 * 4);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(w->Write(block.data(), block.size()));
    // A block is stamped with its start, not its end, so the third carries 2,000,000 while
    // PresentationTime already stands at 3,000,000, where a fourth block would begin.
    EXPECT_EQ(layer.log.stamps, (std::vector<std::int64_t>{0, 1000000, 2000000}));
    EXPECT_EQ(w->PresentationTime(), 3000000.0);
    EXPECT_TRUE(sink.shown.empty());
}

TEST_F(WMAwriterTest, FractionsOfAHundredNanosecondsCarryIntoTheNextStamp) {
    auto w = Make();
    const std::uint8_t frame[4] = {};
    // One frame at 44100 Hz lasts 226.757... units; truncating each block on its own
    // would give 0, 226, 452, 678, 904.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(w->Write(frame, sizeof frame));
    // The position keeps its fraction and only the stamp is cut to a whole number: 226.76, 453.51,
    // 680.27 and 907.03 become 226, 453, 680 and 907.
    EXPECT_EQ(layer.log.stamps, (std::vector<std::int64_t>{0, 226, 453, 680, 907}));
}

TEST_F(WMAwriterTest, StreamTakesTheChosenFormat) {
    Choose(1);
    auto w = Make();
    EXPECT_EQ(layer.log.profile.codecIndex, 0);
    EXPECT_EQ(layer.log.profile.format.description, "32 kbps, 8 kHz, mono CBR");
    // The bitrate is the last argument given to FakeFormat in SetUp, so this shows that the whole
    // description of entry 1 reached the profile, not just its name.
    EXPECT_EQ(layer.log.profile.format.bitrate, 32000);
    EXPECT_FALSE(layer.log.profile.vbr);
    EXPECT_TRUE(layer.log.began);
}

TEST_F(WMAwriterTest, VariableRateEntryMarksTheStream) {
    Choose(2);
    // Guards the test itself: if the listing order changed and entry 2 were a CBR format, the
    // checks below would say nothing about VBR.
    ASSERT_EQ(formats[2].vbr, 1);
    auto w = Make();
    EXPECT_TRUE(layer.log.profile.vbr);
    EXPECT_EQ(layer.log.profile.format.description, "VBR Quality 90, 44 kHz, stereo");
    EXPECT_TRUE(sink.shown.empty());
}

TEST_F(WMAwriterTest, RefusedVariableRateIsShownTwiceAndTheFileStillMade) {
    Choose(2);
    // Done after Choose, so the table still marks entry 2 as VBR while the layer can no longer
    // provide it.
    layer.codecs[0].vbr.reset();  // the codec no longer offers VBR
    auto w = Make();
    EXPECT_EQ(sink.lines(), (std::vector<std::string>{"Error!|Can not set VBR enumeration mode",
                                                    "Error!|Can not set VBR property"}));
    EXPECT_FALSE(layer.log.profile.vbr);
    // The stream falls back to a CBR format. The PCM resolved for the VBR entry is 44.1 kHz 16-bit
    // stereo too, so it fits the replacement and creation goes on.
    EXPECT_EQ(layer.log.profile.format.description, "128 kbps, 44 kHz, stereo CBR");
}

// --- A wmaformat that names no listed format ---------------------------------------

class WMAwriterBadIndex : public WMAwriterTest, public ::testing::WithParamInterface<int> {};

TEST_P(WMAwriterBadIndex, FailsTheFileWithoutReadingPastTheTable) {
    const WAVEFORMATEX good = pcm;
    // Set directly and not through Choose, so pcm and formats stay those of the valid entry 0 and
    // the index is the only thing wrong.
    cfg.wmaformat = GetParam();
    pcm = good;  // whatever the pipeline resolved, the entry decides
    try {
        Make();
        FAIL() << "created";
    } catch (const WriterError& e) {
        EXPECT_NE(std::string(e.what()).find("is not in the WMA format list"), std::string::npos) << e.what();
    }
    // The index is checked before the layer is given a file name, so there is no output to clean
    // up.
    EXPECT_TRUE(layer.log.fileName.empty());
    EXPECT_FALSE(std::filesystem::exists(dir.file("song.wma")));
}

// -1 (empty listing), 3 (past the three listed: cleared), past the table, far away.
INSTANTIATE_TEST_SUITE_P(Indexes, WMAwriterBadIndex, ::testing::Values(-1, 3, WMAFormatCount, 1 << 30, -100000));

TEST_F(WMAwriterTest, PcmThatIsNotTheFormatsIsRefused) {
    // Only the sample rate differs from entry 0, 48000 against 44100, so a mismatch in that one
    // field has to be enough for a refusal.
    pcm = FillWaveFormat(WAVE_FORMAT_PCM, 48000, 2, 16);
    EXPECT_THROW(Make(), WriterError);
    EXPECT_EQ(sink.lines(), (std::vector<std::string>{"Error!|Can not set MediaType"}));
    EXPECT_FALSE(std::filesystem::exists(dir.file("song.wma")));
}

// --- Failing layer calls -------------------------------------------------------------

struct StepFailure {
    const char* name;
    // A pointer to member, because the rows are constants shared by the tests while each test has
    // its own layer. It picks the one switch to turn on in that layer.
    bool test::FakeFailures::*which;
    const char* message;
    bool fileMade;  // the layer had created the file before the failure
};

const StepFailure kStepFailures[] = {
    {"profile_manager", &test::FakeFailures::codecInfo, "Can not create ProfileManager", false},
    {"writer", &test::FakeFailures::writer, "Can not create Writer Interface", false},
    {"profile", &test::FakeFailures::profile, "Can not set Profile for writer", false},
    {"file_name", &test::FakeFailures::fileName, "Can not set output file name", false},
    {"begin", &test::FakeFailures::begin, "Can not begin writing", true},
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name; otherwise it would
// dump the bytes of the struct, pointers included.
void PrintTo(const StepFailure& c, std::ostream* os) { *os << c.name; }

class WMAwriterStepFailure : public WMAwriterTest, public ::testing::WithParamInterface<StepFailure> {};

TEST_P(WMAwriterStepFailure, CreationStopsWithTheStepsMessage) {
    const StepFailure& c = GetParam();
    // SetUp has already listed the codecs by now, so the codecInfo switch hits the writer's own
    // query and not the catalogue's.
    layer.fail.*c.which = true;
    try {
        Make();
        FAIL() << "created";
    } catch (const WriterError& e) {
        // A search with rfind limited to position 0 is a prefix test: the exception text must
        // begin with the message but may add details after it.
        EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
    // The whole list is compared, so a later step that still ran and reported its own error would
    // fail the test.
    EXPECT_EQ(sink.lines(), (std::vector<std::string>{std::string("Error!|") + c.message}));
    EXPECT_EQ(layer.log.fileName.empty(), !c.fileMade);
    // Nothing half-made stays behind.
    EXPECT_FALSE(std::filesystem::exists(dir.file("song.wma")));
}

// The row name becomes part of the test name, where GoogleTest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Steps, WMAwriterStepFailure, ::testing::ValuesIn(kStepFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WMAwriterTest, FailedWriteAndFinishAreReported) {
    auto w = Make();
    // Switched on after creation, so the stream has begun normally and only the sample write
    // fails.
    layer.fail.write = true;
    const std::uint8_t frame[4] = {};
    EXPECT_FALSE(w->Write(frame, sizeof frame));
    EXPECT_EQ(sink.lines(), (std::vector<std::string>{"Error!|Can not write sample"}));
    layer.fail.end = true;
    EXPECT_FALSE(w->Finish());
    // The second call must repeat the failure without asking the layer again. With the destructor
    // that makes three chances to end the stream, and endCalls must still be 1.
    EXPECT_FALSE(w->Finish());
    w.reset();
    EXPECT_EQ(layer.log.endCalls, 1);  // finished once, not again by the destructor
}

TEST_F(WMAwriterTest, WriteAfterFinishIsRefused) {
    auto w = Make();
    EXPECT_TRUE(w->Finish());
    const std::uint8_t frame[4] = {};
    EXPECT_FALSE(w->Write(frame, sizeof frame));
    EXPECT_EQ(sink.lines(), (std::vector<std::string>{"WMA Encoder Error|Can not create WMA writer"}));
    // The refused block never reached the layer, so no stamp was recorded for it.
    EXPECT_TRUE(layer.log.stamps.empty());
}

}  // namespace
}  // namespace quavrel
