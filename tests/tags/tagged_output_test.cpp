// SPDX-License-Identifier: GPL-3.0-or-later
// Tags in the outputs of whole conversions, read back with ffprobe and python3-mutagen.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonArray>

#include <map>

#include "engine/audio_engine.h"
#include "engine/output_tagging.h"
#include "engine/render_file.h"
#include "support/midi_writer.h"
#include "support/sf2_writer.h"
#include "support/temp_dir.h"
#include "tag_fixtures.h"

namespace quavrel {
namespace {

using test::TempDir;

QJsonObject Json(const std::string& text) { return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object(); }

std::string Text(const QJsonObject& o, const char* key) { return o.value(QLatin1String(key)).toString().toStdString(); }

// ffprobe's format and stream tags together, names in lower case.
QJsonObject ProbeTags(const std::string& path) {
    std::string out;
    test::RunProgram({"ffprobe", "-v", "error", "-show_entries", "format_tags:stream_tags", "-of", "json", path}, &out);
    const QJsonObject all = Json(out);
    QJsonObject tags;
    auto merge = [&](const QJsonObject& from) {
        for (auto it = from.begin(); it != from.end(); ++it) tags.insert(it.key().toLower(), it.value());
    };
    merge(all.value("format").toObject().value("tags").toObject());
    for (const auto& s : all.value("streams").toArray()) merge(s.toObject().value("tags").toObject());
    return tags;
}

class TaggedOutput : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        fontDir = new TempDir;
        test::WriteFileBytes(fontDir->file("test.sf2"), test::MakeSoundFont());
    }
    static void TearDownTestSuite() {
        delete fontDir;
        fontDir = nullptr;
    }
    void SetUp() override {
        InitAudio(fontDir->file("test.sf2"));
        ASSERT_TRUE(SoundFontLoaded());
        test::WriteFileBytes(dir.file("kar song.kar"), test::KaraokeSong());
    }
    void TearDown() override { FreeAudio(); }

    // Converts the karaoke song to `codec`; the output file's path.
    std::string Convert(int codec) {
        cfg.codec = codec;
        const RenderJob job = test::RenderWithTags(cfg, dir.file("kar song.kar"), dir.file("kar song.out"));
        EXPECT_EQ(job.status, StatusDone) << job.error;
        return job.outputFile;
    }

    static TempDir* fontDir;
    TempDir dir;
    TConfig cfg;
};
TempDir* TaggedOutput::fontDir = nullptr;

struct FormatCase {
    const char* name;
    int codec;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class TaggedFormat : public TaggedOutput, public ::testing::WithParamInterface<FormatCase> {};

// ffprobe finds title, artist, copyright and comment in every format with a tag container
// (in WAV from the RIFF INFO list: FFmpeg drops the ID3 chunk when INFO is there).
TEST_P(TaggedFormat, FfprobeReadsTheSongsTags) {
    const QJsonObject tags = ProbeTags(Convert(GetParam().codec));
    EXPECT_EQ(Text(tags, "title"), test::KaraokeTitle);
    EXPECT_EQ(Text(tags, "artist"), test::KaraokeArtist);
    EXPECT_EQ(Text(tags, "copyright"), test::KaraokeCopyright);
    EXPECT_EQ(Text(tags, "comment"), "Rendered with " + test::Sf2Spec{}.name + " (test.sf2)");
}

INSTANTIATE_TEST_SUITE_P(Formats, TaggedFormat,
                         ::testing::Values(FormatCase{"Mp3", fmtMP3}, FormatCase{"Ogg", fmtOGG},
                                           FormatCase{"Flac", fmtFLAC}, FormatCase{"Wav", fmtWAV},
                                           FormatCase{"Ape", fmtAPE}, FormatCase{"Wma", fmtWMA},
                                           FormatCase{"Opus", fmtOpus}, FormatCase{"M4a", fmtM4A}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TaggedOutput, Mp3CarriesId3v24WithPlainAndSynchronisedLyrics) {
    const QJsonObject id3 = Json(test::MutagenTags(Convert(fmtMP3)));
    EXPECT_EQ(Text(id3, "version"), "2.4");
    EXPECT_EQ(Text(id3, "TIT2"), test::KaraokeTitle);
    EXPECT_EQ(Text(id3, "TPE1"), test::KaraokeArtist);
    EXPECT_EQ(Text(id3, "TCOP"), test::KaraokeCopyright);
    EXPECT_EQ(Text(id3, "TLAN"), "eng");
    EXPECT_EQ(Text(id3, "TENC"), EncoderName());
    EXPECT_EQ(Text(id3, "COMM"), "Rendered with " + test::Sf2Spec{}.name + " (test.sf2)");
    EXPECT_EQ(Text(id3, "USLT"), test::KaraokeLyricsText);
    EXPECT_EQ(id3.value("SYLT.format").toInt(), 2) << "times in milliseconds";
    const QJsonArray sylt = id3.value("SYLT").toArray();
    const auto expected = test::KaraokeTimedLyrics();
    ASSERT_EQ(sylt.size(), static_cast<qsizetype>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const QJsonArray entry = sylt.at(static_cast<qsizetype>(i)).toArray();
        EXPECT_EQ(entry.at(0).toString().toStdString(), expected[i].second) << i;
        EXPECT_EQ(entry.at(1).toInteger(), expected[i].first) << i;
    }
    EXPECT_TRUE(id3.contains("TXXX:REPLAYGAIN_TRACK_GAIN")) << "every conversion measures its loudness";
}

// ReplayGain 2.0: the track gain takes the output to -18 LUFS as an independent meter
// (FFmpeg's ebur128 filter) measures the file.
TEST_F(TaggedOutput, ReplayGainAgreesWithFfmpegsLoudnessMeter) {
    const std::string file = Convert(fmtFLAC);
    std::string text;
    ASSERT_EQ(test::RunProgram({"ffmpeg", "-hide_banner", "-nostats", "-i", file, "-af", "ebur128", "-f", "null", "-"},
                               &text, true),
              0);
    const auto summary = text.rfind("Summary:");
    ASSERT_NE(summary, std::string::npos) << text;
    const double integrated = std::stod(text.substr(text.find("I:", summary) + 2));
    const std::string gain = Text(ProbeTags(file), "replaygain_track_gain");
    ASSERT_FALSE(gain.empty());
    EXPECT_NEAR(std::stod(gain), -18.0 - integrated, 0.5) << gain << " for " << integrated << " LUFS";
}

TEST_F(TaggedOutput, OggAndFlacCarryLyricsAndEncoderAsVorbisComments) {
    for (const int codec : {fmtOGG, fmtFLAC}) {
        const QJsonObject vc = Json(test::MutagenTags(Convert(codec)));
        SCOPED_TRACE(codec);
        EXPECT_EQ(Text(vc, "TITLE"), test::KaraokeTitle);
        EXPECT_EQ(Text(vc, "LYRICS"), test::KaraokeLyricsText);
        EXPECT_EQ(Text(vc, "ENCODER"), EncoderName());
        EXPECT_EQ(Text(vc, "COPYRIGHT"), test::KaraokeCopyright);
        EXPECT_EQ(Text(vc, "LANGUAGE"), "eng");
    }
}

TEST_F(TaggedOutput, AmrGetsNoTags) {
    const std::string file = Convert(fmtAMR);
    EXPECT_TRUE(ProbeTags(file).isEmpty());
    EXPECT_EQ(test::ReadFileBytes(file).substr(0, 5), "#!AMR");
}

TEST_F(TaggedOutput, SwitchedOffWritesNothing) {
    cfg.tags = false;
    const std::string file = Convert(fmtMP3);
    EXPECT_FALSE(ProbeTags(file).contains("title"));
    EXPECT_NE(test::ReadFileBytes(file).substr(0, 3), "ID3");
    EXPECT_TRUE(Json(test::MutagenTags(file)).isEmpty());
}

TEST_F(TaggedOutput, RunValuesReplaceTheSongsAndNameTheFile) {
    cfg.tagvalues = {{"album", "Album of %n"}, {"title", "%n (live)"}, {"track", "7"}, {"genre", "Karaoke"}};
    const QJsonObject vc = Json(test::MutagenTags(Convert(fmtFLAC)));
    EXPECT_EQ(Text(vc, "ALBUM"), "Album of kar song");
    EXPECT_EQ(Text(vc, "TITLE"), "kar song (live)");
    EXPECT_EQ(Text(vc, "TRACKNUMBER"), "7");
    EXPECT_EQ(Text(vc, "GENRE"), "Karaoke");
    EXPECT_EQ(Text(vc, "ARTIST"), test::KaraokeArtist);  // not given: the song's
}

// ReplayGain 2.0 values from measured loudness: gain to -18 LUFS, the true peak.
TEST_F(TaggedOutput, ReplayGainFromMeasuredLoudnessInEveryContainer) {
    cfg.tags = false;
    LoudnessFigures loudness;
    loudness.measured = true;
    loudness.integratedLufs = -14.79;
    loudness.truePeak = 0.912345;
    loudness.samplePeak = 0.9;
    struct Row {
        int codec;
        const char* gainKey;
        const char* gain;
        const char* peakKey;  // null: the format keeps no peak
        bool mutagen;         // read with mutagen, else with ffprobe
    };
    const Row rows[] = {
        {fmtMP3, "TXXX:REPLAYGAIN_TRACK_GAIN", "-3.21 dB", "TXXX:REPLAYGAIN_TRACK_PEAK", true},
        {fmtOGG, "REPLAYGAIN_TRACK_GAIN", "-3.21 dB", "REPLAYGAIN_TRACK_PEAK", true},
        {fmtFLAC, "REPLAYGAIN_TRACK_GAIN", "-3.21 dB", "REPLAYGAIN_TRACK_PEAK", true},
        {fmtAPE, "replaygain_track_gain", "-3.21 dB", "replaygain_track_peak", false},
        {fmtWMA, "replaygain_track_gain", "-3.21 dB", "replaygain_track_peak", false},
        {fmtWAV, "TXXX:REPLAYGAIN_TRACK_GAIN", "-3.21 dB", "TXXX:REPLAYGAIN_TRACK_PEAK", true},
        // RFC 7845: the gain to -23 LUFS in 1/256 dB, (-18 + 14.79 - 5) * 256 = -2101.76.
        {fmtOpus, "R128_TRACK_GAIN", "-2102", nullptr, true},
        {fmtM4A, "----:COM.APPLE.ITUNES:REPLAYGAIN_TRACK_GAIN", "-3.21 dB",
         "----:COM.APPLE.ITUNES:REPLAYGAIN_TRACK_PEAK", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.codec);
        const std::string file = Convert(row.codec);
        cfg.codec = row.codec;
        EXPECT_EQ(TagFinishedOutput(file, cfg, OutputTags{}, loudness), "");
        const QJsonObject tags = row.mutagen ? Json(test::MutagenTags(file)) : ProbeTags(file);
        EXPECT_EQ(Text(tags, row.gainKey), row.gain);
        if (row.peakKey) {
            EXPECT_EQ(Text(tags, row.peakKey), "0.912345");
        }
        EXPECT_FALSE(row.codec == fmtOpus && (tags.contains("REPLAYGAIN_TRACK_GAIN") || tags.contains("REPLAYGAIN_TRACK_PEAK")))
            << "Opus keeps no REPLAYGAIN_* comments";
    }
}

TEST_F(TaggedOutput, AFileTheTaggerCannotOpenFailsWithTheReason) {
    for (const int codec : {fmtMP3, fmtOGG, fmtFLAC, fmtWAV, fmtAPE, fmtWMA}) {
        cfg.codec = codec;
        EXPECT_EQ(TagFinishedOutput(dir.file("gone"), cfg, OutputTags{}, LoudnessFigures{}),
                  "Writing the tags into the output file failed")
            << codec;
    }
    cfg.codec = fmtAMR;  // nothing to write, so nothing to fail
    EXPECT_EQ(TagFinishedOutput(dir.file("gone"), cfg, OutputTags{}, LoudnessFigures{}), "");
}

}  // namespace
}  // namespace quavrel
