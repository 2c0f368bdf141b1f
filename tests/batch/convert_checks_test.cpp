// SPDX-License-Identifier: GPL-3.0-or-later
// The checks before a batch: their order, texts and the kept-structure base.
#include "engine/convert_checks.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace quavrel {
namespace {

class ConvertChecksTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::WriteFileBytes(dir.file("font.sf2"), "RIFF");
        cfg.soundfont = dir.file("font.sf2");
        cfg.output = dir.path().string();
    }
    test::TempDir dir;
    TConfig cfg;
    std::vector<BatchRow> rows{{"/m/a/x.mid", false}, {"/m/b/y.mid", true}, {"/m/b/z.mid", true}};
};

TEST_F(ConvertChecksTest, FirstFailingCheckWinsInOrder) {
    struct Case {
        const char* name;
        bool running;
        bool missingFont;
        bool missingOutput;
        bool empty;
        bool noneChecked;
        const char* text;
        const char* caption;
        MessageIcon icon;
    };
    const Case cases[] = {
        {"running", true, true, true, true, true, "Conversion already started", "Operation in progress",
         MessageIcon::Warning},
        {"font", false, true, true, true, true,
         "Selected SoundFont does not exists! Please check the path to SoundFont.", "Error!", MessageIcon::Error},
        {"output", false, false, true, true, true, "Output folder does not exists! Please select another folder.",
         "Error!", MessageIcon::Error},
        {"empty", false, false, false, true, true,
         "Conversion list is empty. Please add files before start conversion.", "Warning!", MessageIcon::Warning},
        {"unchecked", false, false, false, false, true, "Please select at least one file from conversion list.",
         "Warning!", MessageIcon::Warning},
    };
    for (const auto& c : cases) {
        TConfig local = cfg;
        if (c.missingFont) local.soundfont = dir.file("missing.sf2");
        if (c.missingOutput) local.output = dir.file("no-such-folder");
        std::vector<BatchRow> list = c.empty ? std::vector<BatchRow>{} : rows;
        if (c.noneChecked)
            for (auto& r : list) r.checked = false;
        const ConvertPlan plan = ConvertChecks(local, c.running, false, list);
        ASSERT_TRUE(plan.refusal) << c.name;
        EXPECT_EQ(plan.refusal->text, c.text) << c.name;
        EXPECT_EQ(plan.refusal->caption, c.caption) << c.name;
        EXPECT_EQ(plan.refusal->icon, c.icon) << c.name;
        EXPECT_EQ(plan.refusal->ownedByMainWindow, c.running) << c.name;
    }
}

TEST_F(ConvertChecksTest, FolderAsSoundFontIsMissing) {
    cfg.soundfont = dir.path().string();
    const ConvertPlan plan = ConvertChecks(cfg, false, false, rows);
    ASSERT_TRUE(plan.refusal);
    // The fixed text stays; the refusal carries the real cause for the front end to add.
    EXPECT_EQ(plan.refusal->text, "Selected SoundFont does not exists! Please check the path to SoundFont.");
    EXPECT_EQ(plan.refusal->reason, RefusalReason::SoundFont);
    EXPECT_EQ(plan.refusal->path, cfg.soundfont);
    EXPECT_EQ(plan.refusal->cause, "it is a folder");
}

TEST_F(ConvertChecksTest, SameFolderNeedsNoOutputFolder) {
    cfg.samefolder = true;
    cfg.output = dir.file("gone");
    const ConvertPlan plan = ConvertChecks(cfg, false, false, rows);
    EXPECT_FALSE(plan.refusal);
    EXPECT_EQ(plan.checkedCount, 2);
    EXPECT_EQ(plan.keepFolderBase, "");
}

TEST_F(ConvertChecksTest, KeptStructureBaseCountsEveryRow) {
    cfg.keepfolder = true;
    const ConvertPlan plan = ConvertChecks(cfg, false, true, rows);
    ASSERT_FALSE(plan.refusal);
    EXPECT_EQ(plan.keepFolderBase, "/m/");  // the unchecked row in /m/a/ shortens it
    EXPECT_EQ(plan.keepfolder, true);
}

TEST_F(ConvertChecksTest, NoCommonBaseFallsBackToThePlainRuleForThisBatchOnly) {
    rows = {{"a.mid", true}, {"b.mid", true}};
    cfg.keepfolder = true;
    ConvertPlan plan = ConvertChecks(cfg, false, true, rows);
    EXPECT_EQ(plan.keepFolderBase, "");
    EXPECT_EQ(plan.keepfolder, false);
    EXPECT_TRUE(cfg.keepfolder);  // the caller's settings are only read
    // The box still ticked: the next batch with a base keeps the structure again.
    rows = {{"/m/a/x.mid", true}};
    plan = ConvertChecks(cfg, false, true, rows);
    EXPECT_EQ(plan.keepFolderBase, "/m/a/");
    EXPECT_EQ(plan.keepfolder, true);
}

TEST_F(ConvertChecksTest, BoxUntickedComputesNoBase) {
    const ConvertPlan plan = ConvertChecks(cfg, false, false, rows);
    EXPECT_EQ(plan.keepFolderBase, "");
    EXPECT_FALSE(plan.keepfolder.has_value());  // the setting stays as the caller has it
}

}  // namespace
}  // namespace quavrel
