// SPDX-License-Identifier: GPL-3.0-or-later
// The conversion list: adding, duplicates, durations, sorting, the check-all box, moving
// rows, deleting and clearing.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QHeaderView>
#include <QSignalSpy>

#include "app/file_list_model.h"
#include "app/file_list_view.h"
#include "gui_test_support.h"
#include "support/temp_dir.h"

namespace quavrel::test {
namespace {

// A model whose files all "open", with the lengths and types given per path.
struct ListFixture : ::testing::Test {
    TFileListView view;
    TFileListModel& model = *view.listModel();
    std::map<QString, MidiFileInfo> files;

    void SetUp() override {
        model.setProbe([this](const QString& path) -> std::optional<MidiFileInfo> {
            auto it = files.find(path);
            if (it == files.end()) return std::nullopt;
            return it->second;
        });
    }
    void add(const QString& path, const QString& type = "MID", int seconds = 0) {
        files[path] = MidiFileInfo{type, seconds};
        model.addfile(path);
    }
    QStringList column(int c) const {
        QStringList out;
        for (int r = 0; r < model.count(); ++r) out.append(model.index(r, c).data().toString());
        return out;
    }
};

TEST_F(ListFixture, RowShowsNameTypeDurationStatusAndPath) {
    add("/music/SONG.MID", "MID", 3725);
    add("/music/a.b.rmid", "RMID", 59);
    ASSERT_EQ(model.count(), 2);
    EXPECT_EQ(column(0), QStringList({"SONG", "a.b"}));
    EXPECT_EQ(column(1), QStringList({"MID", "RMID"}));
    EXPECT_EQ(column(2), QStringList({"01:02:05", "00:00:59"}));
    EXPECT_EQ(column(3), QStringList({"Ready", "Ready"}));
    EXPECT_EQ(column(4), QStringList({"/music/SONG.MID", "/music/a.b.rmid"}));
    EXPECT_EQ(model.index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
}

// With the real MIDI source: what a row shows of real files, and files it refuses.
TEST(ListWithMidiFiles, RowsShowNameTypeAndLengthOfRealFiles) {
    ScriptedDialogs dialogs;
    TempDir dir;
    WriteMidiFile(dir.file("SONG.MID"), 3725);
    WriteMidiFile(dir.file("song.rmid"), 2);
    WriteFakeMidi(dir.file("broken.mid"));             // a MIDI name, not a MIDI file
    WriteFileBytes(dir.file("empty.kar"), "");
    MainWindowFixture f({}, /*realProbe=*/true);
    for (const char* name : {"SONG.MID", "song.rmid", "broken.mid", "empty.kar", "missing.mid"}) {
        f.window().addfile(QString::fromStdString(dir.file(name)));
    }
    ASSERT_EQ(f.rows().count(), 2);
    EXPECT_EQ(f.rows().item(0).name, "SONG");
    EXPECT_EQ(f.rows().item(0).type, "MID");
    EXPECT_EQ(f.rows().item(0).duration, "01:02:05");
    EXPECT_EQ(f.rows().item(1).name, "song");
    EXPECT_EQ(f.rows().item(1).type, "RMID");
    EXPECT_EQ(f.rows().item(1).duration, "00:00:02");
    EXPECT_EQ(dialogs.messages.size(), WMACatalogue::Bind() ? 0u : 1u);  // refusals show nothing
}

TEST(FormatDuration, PadsToTwoDigitsAndGrowsPastThem) {
    EXPECT_EQ(FormatDuration(0), "00:00:00");
    EXPECT_EQ(FormatDuration(3725), "01:02:05");
    EXPECT_EQ(FormatDuration(100 * 3600 + 1), "100:00:01");
    // Three hour digits compare as text between 09:59:59 and 10:00:00.
    EXPECT_LT(QString("09:59:59"), FormatDuration(100 * 3600));
    EXPECT_LT(FormatDuration(100 * 3600), QString("10:00:00"));
}

TEST(StripExtension, CutsAtTheLastDot) {
    EXPECT_EQ(StripExtension("a.b.mid"), "a.b");
    EXPECT_EQ(StripExtension("noext"), "noext");
    EXPECT_EQ(StripExtension(".mid"), "");
}

struct DuplicateCase {
    QStringList added;
    int rows;
};

void PrintTo(const DuplicateCase& c, std::ostream* os) { *os << c.added.join(' ').toStdString(); }

class Duplicates : public ListFixture, public ::testing::WithParamInterface<DuplicateCase> {};

TEST_P(Duplicates, OnlyTheExactSameTextIsRefused) {
    for (const QString& p : GetParam().added) add(p);
    EXPECT_EQ(model.count(), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(List, Duplicates, ::testing::Values(
    DuplicateCase{{"/a/x.mid", "/a/x.mid"}, 1},
    DuplicateCase{{"/a/x.mid", "/A/x.mid"}, 2},       // letter case makes another path
    DuplicateCase{{"/a/x.mid", "/a/X.MID"}, 2},
    DuplicateCase{{"/a/x.mid", "/a//x.mid"}, 2},      // compared as text, not as files
    DuplicateCase{{"/a/x.mid", "/a/y.mid", "/a/x.mid", "/a/y.mid"}, 2}));

TEST_F(ListFixture, UnreadableFileAddsNothingAndDeletedPathMayComeBack) {
    EXPECT_FALSE(model.addfile("/not/a/midi.mid"));  // the probe refuses it
    EXPECT_EQ(model.count(), 0);
    add("/a/x.mid");
    view.selectionModel()->select(model.index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    model.removeRowList(view.selectedRowList());
    EXPECT_EQ(model.count(), 0);
    add("/a/x.mid");
    EXPECT_EQ(model.count(), 1);
}

struct SortCase {
    int column;
    int clicks;
    QStringList expectedNames;
};

void PrintTo(const SortCase& c, std::ostream* os) { *os << "column " << c.column << ", " << c.clicks << " clicks"; }

class Sorting : public ListFixture, public ::testing::WithParamInterface<SortCase> {
protected:
    void fill() {
        add("/m/beta.mid", "MID", 10);
        add("/m/Alpha.kar", "KAR", 3600);
        add("/m/gamma.rmi", "RMI", 59);
        add("/m/_under.mid", "MID", 100 * 3600);
    }
};

TEST_P(Sorting, HeaderClicksAlternateFromDescending) {
    fill();
    for (int i = 0; i < GetParam().clicks; ++i) view.VSTHeaderClick(GetParam().column);
    EXPECT_EQ(column(0), GetParam().expectedNames);
}

INSTANTIATE_TEST_SUITE_P(List, Sorting, ::testing::Values(
    // Names: a to z upper-cased only, so "_" (0x5F) sorts after the letters.
    SortCase{0, 1, {"_under", "gamma", "beta", "Alpha"}},
    SortCase{0, 2, {"Alpha", "beta", "gamma", "_under"}},
    // Format: Z to A first, equal types keep their order.
    SortCase{1, 1, {"gamma", "beta", "_under", "Alpha"}},
    SortCase{1, 2, {"Alpha", "beta", "_under", "gamma"}},
    SortCase{1, 3, {"gamma", "beta", "_under", "Alpha"}},
    // Duration as text, ascending on the second click: 100:00:00 comes after 01:00:00.
    SortCase{2, 2, {"beta", "gamma", "Alpha", "_under"}},
    // Path: no key, the order stays.
    SortCase{4, 1, {"beta", "Alpha", "gamma", "_under"}}));

TEST_F(ListFixture, EachColumnKeepsItsOwnDirection) {
    add("/m/b.mid", "KAR");
    add("/m/a.mid", "MID");
    view.VSTHeaderClick(0);  // names descending
    view.VSTHeaderClick(1);  // types descending, not ascending
    EXPECT_EQ(column(1), QStringList({"MID", "KAR"}));
    view.VSTHeaderClick(0);  // names ascending now
    EXPECT_EQ(column(0), QStringList({"a", "b"}));
    view.VSTHeaderClick(-1);  // a click beside the columns changes nothing
    EXPECT_EQ(column(0), QStringList({"a", "b"}));
}

TEST_F(ListFixture, HeaderClickSortsThroughTheHeader) {
    add("/m/a.mid");
    add("/m/b.mid");
    emit view.header()->sectionClicked(0);
    EXPECT_EQ(column(0), QStringList({"b", "a"}));
}

TEST_F(ListFixture, SortKeepsSelectionAndCheckStateWithTheirRows) {
    add("/m/a.mid");
    add("/m/b.mid");
    add("/m/c.mid");
    model.setChecked(0, false);  // a
    view.selectionModel()->select(model.index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);  // c
    view.VSTHeaderClick(0);  // c b a
    EXPECT_EQ(column(0), QStringList({"c", "b", "a"}));
    EXPECT_FALSE(model.isChecked(2));
    EXPECT_EQ(view.selectedRowList(), std::vector<int>{0});
}

// Check-all box: what it shows after each step.
TEST_F(ListFixture, CheckAllBoxFollowsTheRows) {
    QCheckBox* all = view.checkAllBox();
    EXPECT_EQ(all->toolTip(), "Check/Uncheck All Tracks");
    EXPECT_FALSE(all->isChecked());  // empty list

    all->click();  // ticking on an empty list changes nothing; the box stays ticked
    EXPECT_TRUE(all->isChecked());
    view.validatecheckbox();
    EXPECT_FALSE(all->isChecked());

    add("/m/a.mid");
    add("/m/b.mid");
    EXPECT_TRUE(all->isChecked());  // new rows come checked
    model.setData(model.index(1, 0), Qt::Unchecked, Qt::CheckStateRole);
    EXPECT_FALSE(all->isChecked());
    model.setData(model.index(1, 0), Qt::Checked, Qt::CheckStateRole);
    EXPECT_TRUE(all->isChecked());

    all->click();  // untick all
    EXPECT_EQ(model.checkedCount(), 0);
    EXPECT_FALSE(all->isChecked());
    all->click();  // tick all
    EXPECT_EQ(model.checkedCount(), 2);
    EXPECT_TRUE(all->isChecked());

    model.clear();
    EXPECT_FALSE(all->isChecked());
}

struct DragCase {
    int focused;
    int target;
    TFileListView::DropAt position;
    QStringList expected;
};

void PrintTo(const DragCase& c, std::ostream* os) {
    *os << "row " << c.focused << " to " << c.target << " (" << static_cast<int>(c.position) << ")";
}

class Dragging : public ListFixture, public ::testing::WithParamInterface<DragCase> {};

TEST_P(Dragging, MovesTheFocusedRowOnly) {
    for (const char* n : {"a", "b", "c", "d"}) add(QString("/m/%1.mid").arg(n));
    // Several rows selected: only the focused one moves.
    view.selectionModel()->select(model.index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    view.selectionModel()->setCurrentIndex(model.index(GetParam().focused, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    view.VSTDragDrop(GetParam().target, GetParam().position);
    EXPECT_EQ(column(0), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(List, Dragging, ::testing::Values(
    DragCase{0, 2, TFileListView::DropAt::Below, {"b", "c", "a", "d"}},   // lower half: after it
    DragCase{0, 2, TFileListView::DropAt::On, {"b", "c", "a", "d"}},
    DragCase{0, 2, TFileListView::DropAt::Above, {"b", "a", "c", "d"}},   // upper edge: before it
    DragCase{3, 0, TFileListView::DropAt::Above, {"d", "a", "b", "c"}},
    DragCase{2, 3, TFileListView::DropAt::Below, {"a", "b", "d", "c"}},
    DragCase{1, 0, TFileListView::DropAt::Below, {"a", "b", "c", "d"}},   // already there
    DragCase{1, -1, TFileListView::DropAt::Nowhere, {"a", "b", "c", "d"}}  // nowhere
));

TEST_F(ListFixture, DeleteRemovesSelectedRowsAndNothingWithoutSelection) {
    for (const char* n : {"a", "b", "c", "d", "e"}) add(QString("/m/%1.mid").arg(n));
    model.removeRowList(view.selectedRowList());
    EXPECT_EQ(model.count(), 5);
    for (int r : {0, 2, 3}) {
        view.selectionModel()->select(model.index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    model.setChecked(1, false);
    model.removeRowList(view.selectedRowList());
    EXPECT_EQ(column(0), QStringList({"b", "e"}));
    EXPECT_EQ(model.checkedCount(), 1);
}

TEST_F(ListFixture, ColumnWidthsStayWithinBoundsAndPathTakesTheRest) {
    view.resize(800, 300);
    view.show();
    EXPECT_EQ(TFileListView::ClampColumnWidth(0), TFileListView::MinColumnWidth);
    EXPECT_EQ(TFileListView::ClampColumnWidth(20000), TFileListView::MaxColumnWidth);
    view.fitPathColumn(0);
    int sum = 0;
    for (int c = 0; c < 5; ++c) sum += view.header()->sectionSize(c);
    EXPECT_EQ(sum, view.viewport()->width());
    view.header()->resizeSection(0, 100);  // a user resize leaves 5 pixels spare
    sum = 0;
    for (int c = 0; c < 5; ++c) sum += view.header()->sectionSize(c);
    EXPECT_EQ(sum, view.viewport()->width() - 5);
}

TEST_F(ListFixture, UpdateModeShowsRowsAtTheEndInOneInsertion) {
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    model.beginUpdate();
    add("/m/a.mid");
    add("/m/b.mid");
    add("/m/a.mid");  // pending rows count as listed
    EXPECT_EQ(model.count(), 0);
    model.endUpdate();
    EXPECT_EQ(model.count(), 2);
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_TRUE(view.checkAllBox()->isChecked());
}

}  // namespace
}  // namespace quavrel::test
