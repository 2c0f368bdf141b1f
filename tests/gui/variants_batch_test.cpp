// SPDX-License-Identifier: GPL-3.0-or-later
// Timbre variants from the window: Convert renders each piece once per variant, drawing from
// the SoundFont pool, and writes what quavrel-convert writes with the same stored settings
// (compared file by file with sha256sum); a pool that cannot be used is refused before
// anything starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "app/app_state.h"
#include "app/progress_form.h"
#include "engine/formats_written.h"
#include "gui_test_support.h"
#include "settings/store/settings_store.h"
#include "stems/stem_fixtures.h"
#include "support/sf2_writer.h"
#include "support/temp_dir.h"

namespace quavrel::test {
namespace {

namespace fs = std::filesystem;

// sha256sum's line for every file under `root` but the converter's index and problems list
// (only the converter writes those), by relative path, sorted.
std::string Digests(const std::string& root) {
    std::string out;
    const int rc = RunProgram({"sh", "-c",
                               "cd \"$1\" && find . -type f ! -name 'index.*' ! -name 'problems*.json' | LC_ALL=C sort "
                               "| xargs sha256sum",
                               "sh", root},
                              &out, true);
    return rc == 0 ? out : "sha256sum failed: " + out;
}

struct VariantsFixture : ::testing::Test {
    ScriptedDialogs dialogs;
    TempDir dir;
    std::unique_ptr<MainWindowFixture> f;

    void SetUp() override {
        fs::create_directories(dir.file("pool"));
        fs::create_directories(dir.file("midi"));
        fs::create_directories(dir.file("gui"));
        fs::create_directories(dir.file("cli"));
        WriteFileBytes(dir.file("font.sf2"), MakeSoundFont());
        Sf2Spec a, b;
        a.presets = {{"Pool Piano", 0, 2, false, 5}, {"Pool Strings", 0, 49, false, -5}, {"Pool Kit", 128, 5, true},
                     {"Pool Bass", 0, 33, false, -12}};
        b.presets = {{"Other Piano", 0, 3, false, 7}, {"Other Strings", 0, 50, false, 3}};
        WriteFileBytes(dir.file("pool/a.sf2"), MakeSoundFont(a));
        WriteFileBytes(dir.file("pool/b.sf2"), MakeSoundFont(b));
        for (int i = 0; i < 2; ++i)
            WriteFileBytes(dir.file("midi/piece" + std::to_string(i) + ".mid"), stems_test::FourChannelPiece(70 + 10 * i));
    }
    // A window that renders two variants of each piece with seed 7 into gui/, one folder per
    // piece with stems, after `more`.
    void open(std::function<void(TConfig&)> more = {}) {
        f = std::make_unique<MainWindowFixture>(
            [this, more](TConfig& c) {
                c.soundfont = dir.file("font.sf2");
                c.output = dir.file("gui");
                c.openfolder = false;
                c.codec = fmtFLAC;
                c.stems = 2;
                c.layout = 1;
                c.labels = true;
                c.variants = 2;
                c.seed = 7;
                c.soundfontpool = dir.file("pool");
                c.jobs = 2;
                if (more) more(c);
            },
            /*realProbe=*/true);
        for (int i = 0; i < 2; ++i) f->window().addfile(QString::fromStdString(dir.file("midi/piece" + std::to_string(i) + ".mid")));
    }
    // Convert, closing the progress window with Ok once the batch has ended.
    void convertAndWait() { ASSERT_TRUE(ConvertAndWait(f->window())); }
};

TEST_F(VariantsFixture, ConvertWritesWhatTheConverterWritesForEachVariant) {
    open();
    Tmainform& w = f->window();
    convertAndWait();

    for (const char* name : {"piece0.v1", "piece0.v2", "piece1.v1", "piece1.v2"})
        EXPECT_TRUE(fs::is_regular_file(dir.file("gui/") + name + "/mix.flac")) << name;
    EXPECT_FALSE(fs::exists(dir.file("gui/piece0"))) << "the plain piece is no variant";
    // Each list row ends once, after its last variant; the log names every variant.
    for (int row : {0, 1}) {
        EXPECT_EQ(f->rows().item(row).status, "Done!") << row;
        EXPECT_FALSE(f->rows().isChecked(row));
    }
    const QString log = w.progressForm()->logText();
    for (const char* piece : {"piece0", "piece1"})
        for (int k : {1, 2}) {
            const QString line = QStringLiteral("Converted: %1 (variant %2 of 2)")
                                     .arg(QString::fromStdString(dir.file("midi/") + piece + ".mid"))
                                     .arg(k);
            EXPECT_TRUE(log.contains(line)) << line.toStdString() << "\n" << log.toStdString();
        }
    EXPECT_TRUE(log.contains("Processed 4 file(s).")) << log.toStdString();
    EXPECT_TRUE(log.contains("Failed to convert 0 file(s).")) << log.toStdString();

    // The converter with the window's settings, stored as the window stores them.
    SaveConfig(w.config());
    std::string said;
    ASSERT_EQ(RunProgram({QUAVREL_CONVERT_BIN, "-q", "-o", dir.file("cli"), dir.file("midi")}, &said, true), 0) << said;
    const std::string digests = Digests(dir.file("gui"));
    EXPECT_NE(digests.find("piece1.v2/metadata.yaml"), std::string::npos) << digests;
    EXPECT_EQ(digests, Digests(dir.file("cli")));
}

// A list row stands for all the variants of its piece: it ends once, with the worst of their
// ends and each variant's cause; the log and the summary name the variant.
TEST_F(VariantsFixture, AListRowEndsWithTheWorstOfItsVariants) {
    struct Case {
        const char* name;
        std::function<void(VariantsFixture&)> prepare;  // before Convert, with v2's output in the way
        const char* status;
        const char* why;      // the start of the row's tip
        const char* logLine;  // of variant 2
    };
    const std::vector<Case> cases = {
        {"KeptVariant",
         [](VariantsFixture& t) {
             WriteFileBytes(t.dir.file("gui/piece0.v2.wav"), "old");
             t.dialogs.answers.push_back(MsgResult::No);  // and no other name
         },
         "Canceled", "Variant 2: The output file exists and was not replaced", "Kept, output exists: "},
        {"FailedVariant", [](VariantsFixture& t) { fs::create_directories(t.dir.file("gui/piece0.v2.wav")); }, "Failed!",
         "Variant 2: ", "Conversion failed for: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir.file("gui"));
        fs::create_directories(dir.file("gui"));
        open([](TConfig& cfg) {
            cfg.codec = fmtWAV;
            cfg.stems = 0;
            cfg.layout = 0;
            cfg.labels = false;
            cfg.jobs = 1;
            cfg.askoverwrite = true;
        });
        c.prepare(*this);
        dialogs.messages.clear();
        convertAndWait();
        const std::string v2 = dir.file("midi/piece0.mid") + " (variant 2 of 2)";
        EXPECT_TRUE(DecodesCleanly(dir.file("gui/piece0.v1.wav")));
        EXPECT_EQ(f->rows().item(0).status.toStdString(), c.status);
        EXPECT_EQ(f->rows().whyOf(0).toStdString().rfind(c.why, 0), 0u) << f->rows().whyOf(0).toStdString();
        EXPECT_EQ(f->rows().item(1).status, "Done!");
        const QString log = f->window().progressForm()->logText();
        EXPECT_TRUE(log.contains(QString::fromStdString(c.logLine + v2))) << log.toStdString();
        EXPECT_TRUE(log.contains("Converted: " + QString::fromStdString(dir.file("midi/piece0.mid")) + " (variant 1 of 2)"))
            << log.toStdString();
        // A failed variant is one failed file of the summary, named with its variant.
        const QStringList shown = dialogs.texts();
        const bool summaryNamesIt = std::any_of(shown.begin(), shown.end(), [&](const QString& text) {
            return text.startsWith("1 file(s) could not be converted:") && text.contains(QString::fromStdString(v2));
        });
        EXPECT_EQ(summaryNamesIt, std::string(c.status) == "Failed!") << shown.join("|").toStdString();
        f.reset();
    }
}

// A cancel during a file's first variant: the variants the batch did not reach are named on
// their rows, which stay ticked for the next Convert.
TEST_F(VariantsFixture, CancelNamesTheVariantsNotReached) {
    WriteMidiFile(dir.file("midi/long.mid"), 600);
    f = std::make_unique<MainWindowFixture>(
        [this](TConfig& c) {
            c.soundfont = dir.file("font.sf2");
            c.output = dir.file("gui");
            c.openfolder = false;
            c.codec = fmtWAV;
            c.variants = 2;
            c.soundfontpool = dir.file("pool");
            c.jobs = 1;
        },
        /*realProbe=*/true);
    Tmainform& w = f->window();
    w.addfile(QString::fromStdString(dir.file("midi/long.mid")));
    w.addfile(QString::fromStdString(dir.file("midi/piece0.mid")));
    ASSERT_TRUE(ConvertAndCancelWhen(w, [&] { return f->rows().item(0).status == "Processing..."; }));
    EXPECT_EQ(f->rows().item(0).status, "Canceled");
    EXPECT_EQ(f->rows().whyOf(0), "Not converted: the batch was cancelled before variant 2 of this file.");
    EXPECT_TRUE(f->rows().isChecked(0));
    EXPECT_EQ(f->rows().item(1).status, "Canceled");
    EXPECT_EQ(f->rows().whyOf(1), "Not converted: the batch was cancelled before variants 1, 2 of this file.");
    EXPECT_TRUE(f->rows().isChecked(1));
    EXPECT_TRUE(fs::is_empty(dir.file("gui"))) << "no output, no temporary";
}

// The converter's refusals of a pool, shown as Convert's other refusals: one message, and no
// batch, no file.
TEST_F(VariantsFixture, APoolThatCannotBeUsedIsRefusedBeforeAnything) {
    fs::create_directories(dir.file("empty"));
    fs::create_directories(dir.file("bad"));
    WriteFileBytes(dir.file("bad/broken.sf2"), "RIFF....sfbk but nothing more");
    struct Case {
        const char* name;
        std::string pool;
        std::string said;
    };
    const std::vector<Case> cases = {
        {"FolderMissing", dir.file("nowhere"), "The SoundFont pool " + dir.file("nowhere") + " is not a folder"},
        {"FolderWithoutSoundFont", dir.file("empty"), "The SoundFont pool " + dir.file("empty") + " holds no .sf2 or .sf3 file"},
        {"UnreadableFontInTheFolder", dir.file("bad"), "Cannot use the SoundFont " + dir.file("bad/broken.sf2") + " of the pool: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open([&](TConfig& cfg) { cfg.soundfontpool = c.pool; });
        dialogs.messages.clear();
        f->window().Convert();
        EXPECT_FALSE(f->window().batchRunning());
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].caption, "Error!");
        EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Error);
        EXPECT_EQ(dialogs.messages[0].text.toStdString().rfind(c.said, 0), 0u) << dialogs.messages[0].text.toStdString();
        EXPECT_EQ(f->rows().item(0).status, "Ready");
        EXPECT_TRUE(fs::is_empty(dir.file("gui")));
        f.reset();
    }
}

}  // namespace
}  // namespace quavrel::test
