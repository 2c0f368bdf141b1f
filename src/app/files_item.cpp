// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/files_item.h"

#include <QStringList>

namespace quavrel {

QString StripExtension(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot < 0 ? fileName : fileName.left(dot);
}

QString FormatDuration(int seconds) {
    if (seconds < 0) seconds = 0;
    return QString::asprintf("%.2d:%.2d:%.2d", seconds / 3600, (seconds % 3600) / 60, seconds % 60);
}

int DurationSeconds(const QString& text) {
    const QStringList parts = text.split(u':');
    if (parts.size() != 3) return 0;
    int seconds = 0;
    for (const QString& part : parts) {
        bool ok = false;
        const int value = part.toInt(&ok);
        if (!ok || value < 0) return 0;
        seconds = seconds * 60 + value;
    }
    return seconds;
}

}  // namespace quavrel
