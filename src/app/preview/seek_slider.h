// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The preview's position slider: a click on the track jumps to the point clicked (the
// style's default moves a page, 10 %, towards it). Dragging the handle works as before.
#include <QSlider>

namespace quavrel {

class TSeekSlider : public QSlider {
    Q_OBJECT
public:
    explicit TSeekSlider(QWidget* parent = nullptr) : QSlider(Qt::Horizontal, parent) {}

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

}  // namespace quavrel
