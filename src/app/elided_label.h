// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A one-line label that keeps its whole text and shows it shortened with an ellipsis in
// the middle when it does not fit (long paths keep their start and their file name).
#include <QLabel>

namespace quavrel {

class TElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit TElidedLabel(QWidget* parent = nullptr);
    void setFullText(const QString& text);
    const QString& fullText() const { return full_; }
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refit();
    QString full_;
};

}  // namespace quavrel
