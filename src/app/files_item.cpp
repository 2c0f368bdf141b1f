#include "app/files_item.h"

namespace quavrel {

QString StripExtension(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot < 0 ? fileName : fileName.left(dot);
}

QString FormatDuration(int seconds) {
    if (seconds < 0) seconds = 0;
    return QString::asprintf("%.2d:%.2d:%.2d", seconds / 3600, (seconds % 3600) / 60, seconds % 60);
}

}  // namespace quavrel
