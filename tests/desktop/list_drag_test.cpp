// SPDX-License-Identifier: GPL-3.0-or-later
// Rows dragged through the list with the mouse, as a user drags them: press, move, release
// on the list's viewport, through Qt's own drag loop and the view's drop handling.
#define QTEST_QPA_MOUSE_HANDLING  // mouse events through the window system, as real ones come
#include <gtest/gtest.h>

#include <QApplication>
#include <QDrag>
#include <QTest>
#include <QTimer>
#include <map>

#include "app/file_list_model.h"
#include "app/file_list_view.h"

namespace quavrel::test {
namespace {

enum class Spot { UpperEdge, Middle, LowerEdge, BelowAllRows };

struct DragCase {
    const char* name;
    int from;
    int onto;
    Spot spot;
    QStringList expected;
};

void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }

class RowDrags : public ::testing::TestWithParam<DragCase> {};

TEST_P(RowDrags, MoveTheDraggedRowWhereItIsDropped) {
    const DragCase& c = GetParam();
    TFileListView view;
    TFileListModel& model = *view.listModel();
    model.setProbe([](const QString&) { return std::optional<MidiFileInfo>(MidiFileInfo{QStringLiteral("MID"), 0}); });
    for (const char* n : {"a", "b", "c", "d"}) model.addfile(QStringLiteral("/m/%1.mid").arg(QLatin1String(n)));
    view.resize(400, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    QWidget* area = view.viewport();
    const QRect from = view.visualRect(model.index(c.from, 0));
    const QRect onto = view.visualRect(model.index(c.onto, 0));
    const int x = onto.center().x();
    const QPoint target = c.spot == Spot::UpperEdge   ? QPoint(x, onto.top() + 1)
                          : c.spot == Spot::Middle    ? onto.center()
                          : c.spot == Spot::LowerEdge ? QPoint(x, onto.bottom() - 1)
                                                      : QPoint(x, onto.bottom() + 3 * onto.height());
    const QPoint start = from.center();

    QTest::mousePress(area, Qt::LeftButton, {}, start);
    QTest::mouseMove(area, start + QPoint(0, 1));
    // Past the start distance the view starts the drag, whose loop runs until the release:
    // the rest of the gesture is sent from inside that loop.
    bool released = false;
    QTimer::singleShot(0, area, [&] {
        QTest::mouseMove(area, target + QPoint(0, 1));
        QTest::mouseMove(area, target);
        QTest::mouseRelease(area, Qt::LeftButton, {}, target);
        released = true;
    });
    QTimer watchdog;  // a drag that never sees its release must not hang the suite
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QDrag::cancel(); });
    watchdog.start(30000);
    QTest::mouseMove(area, start + QPoint(0, QApplication::startDragDistance() + 4));
    QTRY_VERIFY(released);
    watchdog.stop();

    QStringList order;
    for (int r = 0; r < model.count(); ++r) order.append(model.index(r, TFileListModel::ColFile).data().toString());
    EXPECT_EQ(order.join(u',').toStdString(), c.expected.join(u',').toStdString());
}

INSTANTIATE_TEST_SUITE_P(List, RowDrags, ::testing::Values(
    DragCase{"last_to_the_top", 3, 0, Spot::UpperEdge, {"d", "a", "b", "c"}},
    DragCase{"upper_edge_lands_before", 0, 2, Spot::UpperEdge, {"b", "a", "c", "d"}},
    DragCase{"middle_lands_after", 0, 2, Spot::Middle, {"b", "c", "a", "d"}},
    DragCase{"lower_edge_lands_after", 0, 2, Spot::LowerEdge, {"b", "c", "a", "d"}},
    DragCase{"first_to_the_bottom", 0, 3, Spot::LowerEdge, {"b", "c", "d", "a"}},
    DragCase{"below_every_row_moves_nothing", 1, 3, Spot::BelowAllRows, {"a", "b", "c", "d"}}),
    [](const ::testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quavrel::test
