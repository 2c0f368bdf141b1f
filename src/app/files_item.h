// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TFilesItem: what one row of the conversion list shows. Lives in the main thread.
#include <QString>

namespace quavrel {

struct TFilesItem {
    QString name;      // file name without folder and extension
    QString path;      // full path as given to addfile; the row's identity
    QString type;      // extension without the dot, upper case (MID, KAR...)
    QString duration;  // "hh:mm:ss"
    QString status;    // "Ready", then the batch's texts
};

// The status of a ticked row while its batch has not reached it yet: kept apart from the
// batch's own texts so that a row never shows an earlier run's result during this one.
inline QString WaitingStatus() { return QStringLiteral("Waiting"); }

// The file name without its extension (from the last "."): a.b.mid gives a.b.
QString StripExtension(const QString& fileName);
// Whole seconds as "%.2d:%.2d:%.2d" (hours grow past two digits when needed).
QString FormatDuration(int seconds);
// The seconds a FormatDuration text stands for; 0 for anything else.
int DurationSeconds(const QString& text);

}  // namespace quavrel
