// SPDX-License-Identifier: GPL-3.0-or-later
#include "tag_fixtures.h"

#include <gtest/gtest.h>

#include <atomic>

#include "engine/batch_host.h"
#include "platform/wma/wma_layer.h"
#include "support/midi_writer.h"
#include "support/temp_dir.h"
#include "writers/wma_catalogue.h"

namespace quavrel::test {

namespace {

class QuietHost : public BatchHost {
public:
    void postProgress(int, int) override {}
    void showMessage(const std::string&, const std::string&) override {}
};

std::string Le32(std::uint32_t v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF), static_cast<char>((v >> 16) & 0xFF),
            static_cast<char>(v >> 24)};
}

std::string RiffChunk(const std::string& id, const std::string& body) {
    return id + Le32(static_cast<std::uint32_t>(body.size())) + body + (body.size() % 2 ? std::string(1, '\0') : "");
}

}  // namespace

std::string RmidWithInfo(const std::string& smf, const std::vector<std::pair<std::string, std::string>>& info) {
    std::string list = "INFO";
    for (const auto& [id, text] : info) list += RiffChunk(id, text + '\0');
    const std::string form = "RMID" + RiffChunk("data", smf) + RiffChunk("LIST", list);
    return "RIFF" + Le32(static_cast<std::uint32_t>(form.size())) + form;
}

RenderJob RenderWithTags(TConfig cfg, const std::string& source, const std::string& outputPath) {
    // The WMA formats are listed at start-up; the stored choice picks one of them.
    WMACatalogue catalogue(wma::DefaultLayer());
    if (cfg.codec == fmtWMA) {
        EXPECT_TRUE(catalogue.StartUp(cfg, nullptr));
    }
    RenderJob job;
    job.outputPath = outputPath;
    QuietHost host;
    std::atomic<bool> cancel{false};
    std::vector<std::uint8_t> buffer;
    RenderContext ctx{cfg, host, cancel, buffer};
    ctx.wmaFormats = catalogue.WMAFormats();
    RenderFile(job, ctx, source, 1);
    return job;
}

std::string RmidWithPicture(const std::string& smf, const std::string& picture) {
    const std::string form = "RMID" + RiffChunk("data", smf) + RiffChunk("LIST", "INFO" + RiffChunk("INAM", "Covered") +
                                                                                 RiffChunk("IPIC", picture));
    return "RIFF" + Le32(static_cast<std::uint32_t>(form.size())) + form;
}

std::string KaraokeSong(bool withInfo) {
    MidiTrack head, words, notes;
    // The first track's name carries the title with its karaoke marker, as in many .kar files.
    head.trackName(0, std::string("@T") + KaraokeTitle).meta(0, 0x02, KaraokeCopyright).tempo(0, 500000);
    words.text(0, "@KMIDI KARAOKE FILE").text(0, "@V0100").text(0, "@LENGL");
    words.text(0, std::string("@T") + KaraokeTitle).text(0, std::string("@T") + KaraokeArtist);
    if (withInfo) words.text(0, "@ISung slowly");
    words.text(0, "\\Twin").text(240, "kle ").text(240, "/lit").text(240, "tle star").text(240, "\\How I").text(240, " won");
    notes.program(0, 0, 0);
    for (int i = 0; i < 6; ++i) notes.noteOn(0, 0, 60 + i).noteOff(240, 0, 60 + i);
    notes.noteOn(0, 0, 67).noteOff(400, 0, 67);
    return MakeMidiFile(1, 480, {head, words, notes});
}

std::vector<std::pair<std::int64_t, std::string>> KaraokeTimedLyrics() {
    return {{0, "Twin"}, {250, "kle "}, {500, "\nlit"}, {750, "tle star"}, {1000, "\nHow I"}, {1250, " won"}};
}

std::string MutagenPictures(const std::string& path) {
    std::string out;
    const int rc =
        RunProgram({"/usr/bin/python3", std::string(QUAVREL_SOURCE_DIR) + "/tests/tags/read_pictures.py", path}, &out);
    return rc == 0 ? out : std::string();
}

std::string MutagenTags(const std::string& path) {
    std::string out;
    const int rc = RunProgram({"/usr/bin/python3", std::string(QUAVREL_SOURCE_DIR) + "/tests/tags/read_tags.py", path}, &out);
    return rc == 0 ? out : std::string();
}

}  // namespace quavrel::test
