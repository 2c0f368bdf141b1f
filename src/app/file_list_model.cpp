// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/file_list_model.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <algorithm>
#include <numeric>

#include "app/engine_texts.h"
#include "engine/midi_reader.h"

namespace quavrel {

namespace {

const char* const ColumnCaptions[TFileListModel::ColumnCount] = {
    QT_TRANSLATE_NOOP("ListColumns", "       File"),  // leaves room for the check-all box over the header
    QT_TRANSLATE_NOOP("ListColumns", "Format"), QT_TRANSLATE_NOOP("ListColumns", "Duration"),
    QT_TRANSLATE_NOOP("ListColumns", "Status"), QT_TRANSLATE_NOOP("ListColumns", "Path")};

// Only a to z change: the names compare as the list always compared them.
QString UpperAsciiOnly(const QString& s) {
    QString out = s;
    for (QChar& c : out) {
        if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 'a' + 'A');
    }
    return out;
}

}  // namespace

std::optional<MidiFileInfo> ProbeMidiFile(const QString& path, const std::optional<EndingOptions>& ending) {
    TMIDIReader reader(QFile::encodeName(path).toStdString(), TMIDIReader::ForInfo{});
    if (!reader.Opened()) return std::nullopt;
    if (ending) reader.SetEnding(*ending);
    return MidiFileInfo{QString::fromStdString(reader.GetFileType()), reader.GetDuration()};
}

TFileListModel::TFileListModel(QObject* parent) : QAbstractItemModel(parent), probe_([](const QString& path) { return ProbeMidiFile(path); }) {}

bool TFileListModel::addfile(const QString& path) {
    if (paths_.contains(path)) return false;
    const std::optional<MidiFileInfo> info = probe_(path);
    if (!info) return false;

    Row row;
    row.item.name = StripExtension(QFileInfo(path).fileName());
    row.item.path = path;
    row.item.type = info->type;
    row.item.duration = FormatDuration(info->durationSeconds);
    row.item.status = QStringLiteral("Ready");
    row.checked = true;
    row.id = nextId_++;
    paths_.insert(path);

    if (updating_) {
        pending_.push_back(std::move(row));
        return true;
    }
    const int at = count();
    beginInsertRows({}, at, at);
    rows_.push_back(std::move(row));
    ++checkedCount_;
    endInsertRows();
    emit checksChanged();
    return true;
}

void TFileListModel::beginUpdate() { updating_ = true; }

void TFileListModel::endUpdate() {
    updating_ = false;
    if (pending_.empty()) return;
    const int first = count();
    beginInsertRows({}, first, first + static_cast<int>(pending_.size()) - 1);
    for (Row& row : pending_) {
        if (row.checked) ++checkedCount_;
        rows_.push_back(std::move(row));
    }
    pending_.clear();
    endInsertRows();
    emit checksChanged();
}

int TFileListModel::rowOfId(quint64 id) const {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].id == id) return static_cast<int>(i);
    }
    return -1;
}

void TFileListModel::setChecked(int row, bool checked) {
    Row& r = rows_[static_cast<std::size_t>(row)];
    if (r.checked == checked) return;
    r.checked = checked;
    checkedCount_ += checked ? 1 : -1;
    const QModelIndex cell = index(row, ColFile);
    emit dataChanged(cell, cell, {Qt::CheckStateRole});
    emit checksChanged();
}

void TFileListModel::setAllChecked(bool checked) {
    if (rows_.empty()) return;
    for (Row& r : rows_) r.checked = checked;
    checkedCount_ = checked ? count() : 0;
    emit dataChanged(index(0, ColFile), index(count() - 1, ColFile), {Qt::CheckStateRole});
    emit checksChanged();
}

void TFileListModel::setStatus(int row, const QString& status, const QString& why) {
    rows_[static_cast<std::size_t>(row)].item.status = status;
    rows_[static_cast<std::size_t>(row)].why = why;
    const QModelIndex cell = index(row, ColStatus);
    emit dataChanged(cell, cell, {Qt::DisplayRole, Qt::ToolTipRole});
}

void TFileListModel::setSoundInfo(int row, const QString& text) {
    rows_[static_cast<std::size_t>(row)].sound = text;
    const QModelIndex cell = index(row, ColFile);
    emit dataChanged(cell, cell, {Qt::ToolTipRole});
}

void TFileListModel::removeRowList(std::vector<int> rows) {
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.empty()) return;
    // From the end, one contiguous run at a time, so every index stays valid.
    std::size_t i = rows.size();
    while (i > 0) {
        const int last = rows[--i];
        int first = last;
        while (i > 0 && rows[i - 1] == first - 1) first = rows[--i];
        beginRemoveRows({}, first, last);
        for (int r = first; r <= last; ++r) {
            const Row& gone = rows_[static_cast<std::size_t>(r)];
            paths_.remove(gone.item.path);
            if (gone.checked) --checkedCount_;
        }
        rows_.erase(rows_.begin() + first, rows_.begin() + last + 1);
        endRemoveRows();
    }
    emit checksChanged();
}

void TFileListModel::clear() {
    beginResetModel();
    rows_.clear();
    paths_.clear();
    for (const Row& r : pending_) paths_.insert(r.item.path);
    checkedCount_ = 0;
    endResetModel();
    emit checksChanged();
}

QString TFileListModel::cellText(const Row& row, int column) const {
    switch (column) {
        case ColFile: return row.item.name;
        case ColFormat: return row.item.type;
        case ColDuration: return row.item.duration;
        case ColStatus: return row.item.status;
        case ColPath: return row.item.path;
        default: return QString();
    }
}

void TFileListModel::sortBy(int column, Qt::SortOrder order) {
    if (column < 0 || column >= ColumnCount || rows_.size() < 2) return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);

    std::vector<int> order_(rows_.size());
    std::iota(order_.begin(), order_.end(), 0);
    if (column != ColPath) {
        std::vector<QString> keys(rows_.size());
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            keys[i] = column == ColFile ? UpperAsciiOnly(rows_[i].item.name) : cellText(rows_[i], column);
        }
        std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
            const int c = QString::compare(keys[static_cast<std::size_t>(a)], keys[static_cast<std::size_t>(b)],
                                           Qt::CaseSensitive);
            return order == Qt::AscendingOrder ? c < 0 : c > 0;
        });
    }

    std::vector<Row> sorted;
    sorted.reserve(rows_.size());
    std::vector<int> newRowOf(rows_.size());
    for (std::size_t to = 0; to < order_.size(); ++to) {
        newRowOf[static_cast<std::size_t>(order_[to])] = static_cast<int>(to);
        sorted.push_back(std::move(rows_[static_cast<std::size_t>(order_[to])]));
    }
    rows_ = std::move(sorted);

    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& idx : before) {
        after.append(index(newRowOf[static_cast<std::size_t>(idx.row())], idx.column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

bool TFileListModel::moveRowBefore(int from, int before) {
    if (from < 0 || from >= count() || before < 0 || before > count()) return false;
    if (before == from || before == from + 1) return false;  // already there
    if (!beginMoveRows({}, from, from, {}, before)) return false;
    Row moving = std::move(rows_[static_cast<std::size_t>(from)]);
    rows_.erase(rows_.begin() + from);
    const int to = before > from ? before - 1 : before;
    rows_.insert(rows_.begin() + to, std::move(moving));
    endMoveRows();
    return true;
}

QModelIndex TFileListModel::index(int row, int column, const QModelIndex& parent) const {
    if (parent.isValid() || row < 0 || row >= count() || column < 0 || column >= ColumnCount) return {};
    return createIndex(row, column);
}

QModelIndex TFileListModel::parent(const QModelIndex&) const { return {}; }

int TFileListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

int TFileListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant TFileListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
            // Statuses are kept in English (the batch compares them) and shown translated.
            return index.column() == ColStatus ? EngineText(row.item.status) : cellText(row, index.column());
        case Qt::ToolTipRole:
            if (index.column() == ColFile)
                return row.sound.isEmpty() ? row.item.path : row.item.path + u'\n' + row.sound;
            if (index.column() == ColStatus && !row.why.isEmpty()) return row.why;
            return {};
        case Qt::CheckStateRole:
            if (index.column() == ColFile) return row.checked ? Qt::Checked : Qt::Unchecked;
            return {};
        default: return {};
    }
}

bool TFileListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.column() != ColFile || role != Qt::CheckStateRole) return false;
    setChecked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

QVariant TFileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount) return {};
    return QCoreApplication::translate("ListColumns", ColumnCaptions[section]);
}

Qt::ItemFlags TFileListModel::flags(const QModelIndex& index) const {
    // The list itself takes drops: the view asks the root about drops above and below a
    // row (between rows). A drop beside every row moves nothing (TFileListView::dropEvent).
    if (!index.isValid()) return Qt::ItemIsDropEnabled;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled |
                      Qt::ItemNeverHasChildren;
    if (index.column() == ColFile) f |= Qt::ItemIsUserCheckable;
    return f;
}

Qt::DropActions TFileListModel::supportedDropActions() const { return Qt::MoveAction; }
Qt::DropActions TFileListModel::supportedDragActions() const { return Qt::MoveAction; }

QStringList TFileListModel::mimeTypes() const { return {QString::fromLatin1(RowMimeType)}; }

QMimeData* TFileListModel::mimeData(const QModelIndexList& indexes) const {
    // The drop moves the view's focused row; the payload only marks the drag as ours.
    auto* mime = new QMimeData;  // owned by the drag
    QByteArray rowsText;
    for (const QModelIndex& idx : indexes) {
        if (idx.column() == ColFile) rowsText += QByteArray::number(idx.row()) + ' ';
    }
    mime->setData(QString::fromLatin1(RowMimeType), rowsText);
    return mime;
}

bool TFileListModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int, int, const QModelIndex&) const {
    return data && data->hasFormat(QString::fromLatin1(RowMimeType));
}

bool TFileListModel::dropMimeData(const QMimeData*, Qt::DropAction, int, int, const QModelIndex&) {
    return false;  // the view moves the row itself (TFileListView::dropEvent)
}

}  // namespace quavrel
