// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/file_list_view.h"

#include <QCheckBox>
#include <QDropEvent>
#include <QHeaderView>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyle>
#include <algorithm>

#include "app/engine_texts.h"
#include "app/file_list_model.h"

namespace quavrel {

TFileListView::TFileListView(QWidget* parent)
    : QTreeView(parent), model_(new TFileListModel(this)), CheckBox1(new QCheckBox(header())) {
    setModel(model_);
    setRootIsDecorated(false);
    setUniformRowHeights(true);  // keeps thousands of rows cheap to lay out
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setSortingEnabled(false);  // sorted only on header clicks, see VSTHeaderClick

    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);

    QHeaderView* h = header();
    h->setMinimumHeight(24);
    h->setSectionsMovable(true);
    h->setSectionsClickable(true);
    h->setStretchLastSection(false);
    h->setMinimumSectionSize(MinColumnWidth);
    h->setMaximumSectionSize(MaxColumnWidth);
    h->setSortIndicatorShown(false);
    h->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    h->resizeSection(TFileListModel::ColFile, 200);
    h->resizeSection(TFileListModel::ColFormat, 150);
    h->resizeSection(TFileListModel::ColDuration, 100);

    CheckBox1->setToolTip(tr("Check/Uncheck All Tracks"));
    CheckBox1->setFocusPolicy(Qt::NoFocus);
    placeCheckAllBox();

    connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
    connect(h, &QHeaderView::sectionClicked, this, [this](int logical) { VSTHeaderClick(logical); });
    connect(h, &QHeaderView::sectionResized, this, [this](int logical) {
        if (!fittingColumns_ && logical != TFileListModel::ColPath) fitPathColumn(5);
    });
    connect(h, &QHeaderView::geometriesChanged, this, [this] { placeCheckAllBox(); });
    connect(model_, &TFileListModel::checksChanged, this, [this] { validatecheckbox(); });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { validatecheckbox(); });
    validatecheckbox();
}

TFileListView::~TFileListView() {
    // The header and the model outlive this part of the object while QWidget tears down
    // its children: they must not call back into it.
    disconnect(header(), nullptr, this, nullptr);
    disconnect(model_, nullptr, this, nullptr);
    disconnect(selectionModel(), nullptr, this, nullptr);
}

int TFileListView::ClampColumnWidth(int width) { return std::clamp(width, MinColumnWidth, MaxColumnWidth); }

int TFileListView::contentWidth(int column) const {
    int width = std::max(header()->sectionSizeHint(column), sizeHintForColumn(column));
    if (column == TFileListModel::ColStatus) {
        // The longest status the column will show, in this font and language.
        const int margin = 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 8;
        for (const char* status : {"Ready", "Waiting", "Processing...", "Done!", "Canceled", "Failed!"})
            width = std::max(width, fontMetrics().horizontalAdvance(EngineText(QString::fromLatin1(status))) + margin);
    }
    return width;
}

void TFileListView::applyStoredWidth(int column, int width) {
    // 0: fit the caption and the contents. A stored width keeps at least its caption whole
    // (a width stored with a smaller font must not cut "Duration"), "Status" its statuses.
    if (width == 0 || column == TFileListModel::ColStatus)
        width = std::max(width, contentWidth(column));
    else if (column != TFileListModel::ColFile)
        width = std::max(width, header()->sectionSizeHint(column));
    header()->resizeSection(column, ClampColumnWidth(width));
}

void TFileListView::validatecheckbox() {
    const QSignalBlocker quiet(CheckBox1);
    CheckBox1->setChecked(model_->allChecked());
}

void TFileListView::CheckBox1Click() {
    const QSignalBlocker quiet(selectionModel());
    model_->setAllChecked(CheckBox1->isChecked());
    viewport()->update();
}

void TFileListView::VSTHeaderClick(int column) {
    if (column < 0 || column >= TFileListModel::ColumnCount) return;
    bool& ascending = SortDirections[static_cast<std::size_t>(column)];
    const Qt::SortOrder order = ascending ? Qt::AscendingOrder : Qt::DescendingOrder;
    model_->sortBy(column, order);
    header()->setSortIndicatorShown(true);
    header()->setSortIndicator(column, order);
    ascending = !ascending;
}

void TFileListView::VSTDragDrop(int targetRow, DropAt position) {
    const int focused = currentIndex().isValid() ? currentIndex().row() : -1;
    if (focused < 0 || targetRow < 0 || targetRow >= model_->count() || targetRow == focused) return;
    switch (position) {
        case DropAt::Above: model_->moveRowBefore(focused, targetRow); break;
        case DropAt::On:
        case DropAt::Below: model_->moveRowBefore(focused, targetRow + 1); break;
        case DropAt::Nowhere: break;
    }
}

void TFileListView::fitPathColumn(int slack) {
    fittingColumns_ = true;
    int others = 0;
    for (int c = 0; c < TFileListModel::ColPath; ++c) others += header()->sectionSize(c);
    header()->resizeSection(TFileListModel::ColPath, ClampColumnWidth(viewport()->width() - others - slack));
    fittingColumns_ = false;
}

std::vector<int> TFileListView::selectedRowList() const {
    std::vector<int> rows;
    for (const QModelIndex& idx : selectionModel()->selectedRows()) rows.push_back(idx.row());
    return rows;
}

void TFileListView::placeCheckAllBox() {
    const QSize box = CheckBox1->sizeHint();
    const int hh = std::max(header()->height(), 24);
    CheckBox1->setGeometry(4, (hh - box.height()) / 2, box.width(), box.height());
}

QString TFileListView::EmptyHint() { return tr("Drop MIDI files or folders here"); }

void TFileListView::paintEvent(QPaintEvent* event) {
    QTreeView::paintEvent(event);
    if (model_->count() > 0) return;
    // An empty list says how to fill it, in the theme's colour for hints.
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(viewport()->rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, EmptyHint());
}

void TFileListView::resizeEvent(QResizeEvent* event) {
    QTreeView::resizeEvent(event);
    fitPathColumn(0);  // the window's resize rule: "Path" takes what the others leave
    placeCheckAllBox();
}

void TFileListView::dragEnterEvent(QDragEnterEvent* event) {
    // Only rows of this list may be dropped here; files from other programs pass on to
    // the main window, which adds them.
    if (event->source() != this) {
        event->ignore();
        return;
    }
    QTreeView::dragEnterEvent(event);
}

void TFileListView::dragMoveEvent(QDragMoveEvent* event) {
    if (event->source() != this) {
        event->ignore();
        return;
    }
    QTreeView::dragMoveEvent(event);
}

void TFileListView::dropEvent(QDropEvent* event) {
    if (event->source() != this) {
        event->ignore();
        return;
    }
    const QModelIndex target = indexAt(event->position().toPoint());
    DropAt position = DropAt::Nowhere;
    if (target.isValid()) {
        switch (dropIndicatorPosition()) {
            case AboveItem: position = DropAt::Above; break;
            case OnItem: position = DropAt::On; break;
            case BelowItem: position = DropAt::Below; break;
            case OnViewport: position = DropAt::Nowhere; break;
        }
    }
    VSTDragDrop(target.isValid() ? target.row() : -1, position);
    event->setDropAction(Qt::MoveAction);
    event->accept();
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
}

}  // namespace quavrel
