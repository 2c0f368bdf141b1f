// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/elided_label.h"

#include <QFontMetrics>

namespace quavrel {

TElidedLabel::TElidedLabel(QWidget* parent) : QLabel(parent) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void TElidedLabel::setFullText(const QString& text) {
    full_ = text;
    setToolTip(text);
    refit();
}

QSize TElidedLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

void TElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    refit();
}

void TElidedLabel::refit() { setText(fontMetrics().elidedText(full_, Qt::ElideMiddle, std::max(width(), 1))); }

}  // namespace quavrel
