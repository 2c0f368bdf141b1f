// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// VST: the conversion list on screen. Check boxes per row and the check-all box over the
// header, header-click sorting with a direction per column, rows moved by dragging inside
// the list, and the rule that the "Path" column takes the width the others leave.
#include <QTreeView>
#include <array>

class QCheckBox;

namespace quavrel {

class TFileListModel;

class TFileListView : public QTreeView {
    Q_OBJECT
public:
    // Where a dragged row was dropped: above, on or below a row, or beside every row.
    enum class DropAt { Above, On, Below, Nowhere };

    explicit TFileListView(QWidget* parent = nullptr);
    ~TFileListView() override;

    TFileListModel* listModel() const { return model_; }
    QCheckBox* checkAllBox() const { return CheckBox1; }

    // CheckBox1 := the list has rows and none is unchecked (rows stay as they are).
    void validatecheckbox();
    // The check-all box was clicked: every row follows it.
    void CheckBox1Click();
    // Sorts by column c, descending on the first click, then alternating per column.
    void VSTHeaderClick(int column);
    // Moves the focused row relative to `targetRow`: before it when dropped above it,
    // after it when dropped on or below it, not at all when dropped nowhere.
    void VSTDragDrop(int targetRow, DropAt position);
    // Width of column 4 := the list's width minus columns 0..3 minus `slack`.
    void fitPathColumn(int slack);
    // Rows of the selection, in any order.
    std::vector<int> selectedRowList() const;

    static constexpr int MinColumnWidth = 10;
    static constexpr int MaxColumnWidth = 10000;
    static int ClampColumnWidth(int width);
    // Sets a column to a stored width; 0 fits the column to its caption and its rows.
    void applyStoredWidth(int column, int width);
    // What the column needs: its caption, its rows, and for "Status" its longest status.
    int contentWidth(int column) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;  // the hint on an empty list
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void placeCheckAllBox();
public:
    // What an empty list says in its middle.
    static QString EmptyHint();
private:

    TFileListModel* model_;
    QCheckBox* CheckBox1;
    std::array<bool, 5> SortDirections{};  // all false: the first click sorts descending
    bool fittingColumns_ = false;
};

}  // namespace quavrel
