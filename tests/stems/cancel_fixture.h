// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A piece rendered in-process with a cancel raised half-way through (or not): what a
// cancelled rendering leaves in the folder. The tests set `cfg` and `job.outputPath`.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio_engine.h"
#include "engine/batch_host.h"
#include "engine/render_file.h"
#include "stems/stem_fixtures.h"
#include "support/sf2_writer.h"

namespace quavrel::stems_test {

class CancelingHost : public BatchHost {
public:
    void postProgress(int filePercent, int) override {
        if (onProgress) onProgress(filePercent);
    }
    void showMessage(const std::string&, const std::string&) override {}
    std::function<void(int)> onProgress;
};

class HalfWayCancel : public ::testing::Test {
protected:
    void SetUp() override {
        test::WriteFileBytes(dir.file("test.sf2"), test::MakeSoundFont());
        InitAudio(dir.file("test.sf2"));
        ASSERT_TRUE(SoundFontLoaded());
        test::WriteFileBytes(dir.file("song.mid"), FourChannelPiece());
        cfg.codec = fmtFLAC;
        cfg.stems = 2;
    }
    void TearDown() override { FreeAudio(); }

    void render(bool cancelHalfWay) {
        cancel = false;
        host.onProgress = [&](int percent) {
            if (cancelHalfWay && percent >= 40) cancel = true;
        };
        RenderContext ctx{cfg, host, cancel, buffer};
        RenderFile(job, ctx, dir.file("song.mid"), 1);
    }
    // The names in the test's folder, sorted.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    test::TempDir dir;
    TConfig cfg;
    CancelingHost host;
    std::atomic<bool> cancel{false};
    std::vector<std::uint8_t> buffer;
    RenderJob job;
};

}  // namespace quavrel::stems_test
