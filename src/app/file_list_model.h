// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The conversion list's rows: one TFilesItem, a check box and a stable id per row, in
// display order. Rows are added, removed, sorted and moved on the main thread only.
#include <QAbstractItemModel>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/files_item.h"
#include "engine/sound_chain.h"

namespace quavrel {

// What the list needs to know of a file; nullopt when it does not open as MIDI.
struct MidiFileInfo {
    QString type;
    int durationSeconds = 0;
};
using MidiFileProbe = std::function<std::optional<MidiFileInfo>(const QString& path)>;
// Opens the file for information with the MIDI source and reads its type and length.
// The type and duration of `path`; with `ending`, the duration a file with a loop has when
// it is rendered with those settings.
std::optional<MidiFileInfo> ProbeMidiFile(const QString& path, const std::optional<EndingOptions>& ending = {});

class TFileListModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Column { ColFile = 0, ColFormat, ColDuration, ColStatus, ColPath, ColumnCount };
    static constexpr const char* RowMimeType = "application/x-quavrel-list-rows";

    explicit TFileListModel(QObject* parent = nullptr);

    void setProbe(MidiFileProbe probe) { probe_ = std::move(probe); }

    // addfile: appends one checked row unless the exact path is listed already or the file
    // does not open as MIDI. True when a row was added.
    bool addfile(const QString& path);

    // Update mode: rows added meanwhile are held back and appear in one insertion (one
    // repaint) when the mode ends. Used by the folder scan.
    void beginUpdate();
    void endUpdate();

    const TFilesItem& item(int row) const { return rows_[static_cast<std::size_t>(row)].item; }
    quint64 rowId(int row) const { return rows_[static_cast<std::size_t>(row)].id; }
    int rowOfId(quint64 id) const;  // -1 when the row is gone
    bool contains(const QString& path) const { return paths_.contains(path); }
    int count() const { return static_cast<int>(rows_.size()); }
    int checkedCount() const { return checkedCount_; }
    // validatecheckbox's rule: at least one row and none unchecked.
    bool allChecked() const { return !rows_.empty() && checkedCount_ == count(); }

    bool isChecked(int row) const { return rows_[static_cast<std::size_t>(row)].checked; }
    void setChecked(int row, bool checked);
    void setAllChecked(bool checked);
    // The status text, and why the file failed (shown as the status cell's tip).
    void setStatus(int row, const QString& status, const QString& why = QString());
    // Why the row's file last failed (or was not converted); empty when it did not.
    const QString& whyOf(int row) const { return rows_[static_cast<std::size_t>(row)].why; }
    // What the last conversion of `row` played with (its SoundFonts, loop, missing
    // presets): shown in the tooltip of its file name.
    void setSoundInfo(int row, const QString& text);

    // Removes the given rows (any order, duplicates allowed).
    void removeRowList(std::vector<int> rows);
    void clear();
    // Stable sort by a column; column 4 compares all rows equal.
    void sortBy(int column, Qt::SortOrder order);
    // Moves row `from` to stand before row `before` (count() = the end).
    bool moveRowBefore(int from, int before);

    // QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

signals:
    // A row's check box changed, rows came or went: the check-all box must follow.
    void checksChanged();

private:
    struct Row {
        TFilesItem item;
        QString why;  // the reason of the last failure, if any
        QString sound;  // the SoundFonts of its last conversion, and what was noted
        bool checked = true;
        quint64 id = 0;
    };
    QString cellText(const Row& row, int column) const;

    std::vector<Row> rows_;
    std::vector<Row> pending_;  // rows added in update mode
    QSet<QString> paths_;       // every listed or pending path, for the duplicate test
    MidiFileProbe probe_;
    quint64 nextId_ = 1;
    int checkedCount_ = 0;
    bool updating_ = false;
};

}  // namespace quavrel
