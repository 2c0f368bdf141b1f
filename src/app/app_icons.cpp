// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/app_icons.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QPainterPath>
#include <QPixmap>
#include <QStringList>
#include <algorithm>

// Resources of a static library are registered by hand, from outside any namespace.
static void InitAppResources() { Q_INIT_RESOURCE(app_resources); }

namespace quavrel {

namespace {

QStringList ThemeNames(AppIcon which) {
    switch (which) {
        case AppIcon::AddFiles: return {"list-add", "document-open"};
        case AppIcon::AddFolder: return {"folder-new", "folder-open", "folder"};
        case AppIcon::Delete: return {"edit-delete", "list-remove"};
        case AppIcon::Clear: return {"edit-clear-all", "edit-clear"};
        case AppIcon::Convert: return {"system-run", "media-playback-start"};
        case AppIcon::Settings: return {"preferences-system", "configure"};
        case AppIcon::Help: return {"help-contents", "help-browser"};
        case AppIcon::SoundFont: return {"audio-card", "audio-x-generic"};
        case AppIcon::AudioFormat: return {"audio-x-generic", "multimedia-player"};
        case AppIcon::About: return {"help-about"};
        case AppIcon::Open: return {"document-open", "folder-open"};
        case AppIcon::Program: return {"quavrel"};
        // Play and Stop are always our own pictures: several themes draw them in pale grey,
        // which looks like a disabled button in the preview strip.
        case AppIcon::Play:
        case AppIcon::Pause:
        case AppIcon::Stop: return {};
    }
    return {};
}

// Each picture on a 32 x 32 grid. Shapes keep their colours; the glyphs that stand on the
// window's own background (stop, pause, the convert note) take the theme's text colour, so
// they read on dark themes as on light ones.
void Paint(QPainter& p, AppIcon which) {
    const QColor ink(0x2e, 0x34, 0x36);
    const QColor text = QGuiApplication::palette().color(QPalette::WindowText);
    const QColor blue(0x35, 0x84, 0xe4);
    const QColor green(0x2e, 0xc2, 0x7e);
    const QColor red(0xe0, 0x1b, 0x24);
    const QColor paper(0xfa, 0xfa, 0xfa);
    const QColor folder(0xf6, 0xd3, 0x2d);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ink, 1.5));
    auto note = [&](QPointF at, double scale, const QColor& colour) {
        p.save();
        p.translate(at);
        p.scale(scale, scale);
        p.setPen(QPen(colour, 1.5));
        p.setBrush(colour);
        p.drawEllipse(QRectF(0, 10, 7, 5));
        p.drawRect(QRectF(5.5, 0, 1.5, 12));
        p.drawRect(QRectF(5.5, 0, 6, 2));
        p.restore();
    };
    switch (which) {
        case AppIcon::AddFiles:
        case AppIcon::Open:
            p.setBrush(paper);
            p.drawRect(QRectF(6, 3, 18, 24));
            note(QPointF(9, 8), 0.9, ink);
            if (which == AppIcon::AddFiles) {
                p.setPen(QPen(green, 4, Qt::SolidLine, Qt::RoundCap));
                p.drawLine(QPointF(24, 18), QPointF(24, 29));
                p.drawLine(QPointF(18.5, 23.5), QPointF(29.5, 23.5));
            }
            break;
        case AppIcon::AddFolder: {
            QPainterPath shape;
            shape.moveTo(3, 8);
            shape.lineTo(12, 8);
            shape.lineTo(14, 11);
            shape.lineTo(29, 11);
            shape.lineTo(29, 27);
            shape.lineTo(3, 27);
            shape.closeSubpath();
            p.setBrush(folder);
            p.drawPath(shape);
            p.setPen(QPen(green, 4, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(24, 16), QPointF(24, 28));
            p.drawLine(QPointF(18, 22), QPointF(30, 22));
            break;
        }
        case AppIcon::Delete:
            p.setPen(QPen(red, 5, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(8, 8), QPointF(24, 24));
            p.drawLine(QPointF(24, 8), QPointF(8, 24));
            break;
        case AppIcon::Clear:
            p.setBrush(paper);
            for (int i = 0; i < 3; ++i) p.drawRect(QRectF(4, 5 + i * 8, 18, 5));
            p.setPen(QPen(red, 4, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(20, 18), QPointF(29, 27));
            p.drawLine(QPointF(29, 18), QPointF(20, 27));
            break;
        case AppIcon::Convert: {
            note(QPointF(2, 6), 1.2, text);
            QPainterPath arrow;
            arrow.moveTo(16, 11);
            arrow.lineTo(30, 16);
            arrow.lineTo(16, 21);
            arrow.closeSubpath();
            p.setPen(Qt::NoPen);
            p.setBrush(blue);
            p.drawPath(arrow);
            break;
        }
        case AppIcon::Settings: {
            p.setBrush(QColor(0x9a, 0x99, 0x96));
            p.translate(16, 16);
            for (int i = 0; i < 8; ++i) {
                p.drawRoundedRect(QRectF(-2.5, -14, 5, 8), 1, 1);
                p.rotate(45);
            }
            p.drawEllipse(QPointF(0, 0), 9.5, 9.5);
            p.setBrush(paper);
            p.drawEllipse(QPointF(0, 0), 4, 4);
            break;
        }
        case AppIcon::Help:
        case AppIcon::About: {
            p.setPen(Qt::NoPen);
            p.setBrush(blue);
            p.drawEllipse(QRectF(3, 3, 26, 26));
            p.setPen(paper);
            QFont f = p.font();
            f.setPixelSize(20);
            f.setBold(true);
            p.setFont(f);
            p.drawText(QRectF(3, 3, 26, 26), Qt::AlignCenter, which == AppIcon::Help ? QStringLiteral("?") : QStringLiteral("i"));
            break;
        }
        case AppIcon::SoundFont:
            p.setBrush(QColor(0x5e, 0x5c, 0x64));
            p.drawRoundedRect(QRectF(3, 9, 26, 14), 2, 2);
            p.setBrush(paper);
            for (int i = 0; i < 6; ++i) p.drawRect(QRectF(5 + i * 4, 11, 3, 10));
            break;
        case AppIcon::Play: {
            QPainterPath triangle;
            triangle.moveTo(8, 4);
            triangle.lineTo(28, 16);
            triangle.lineTo(8, 28);
            triangle.closeSubpath();
            p.setBrush(QColor(0x1a, 0x7f, 0x3c));  // a dark green that stands out at 16 px
            p.drawPath(triangle);
            break;
        }
        case AppIcon::Stop:
            p.setPen(Qt::NoPen);
            p.setBrush(text);
            p.drawRoundedRect(QRectF(6, 6, 20, 20), 2, 2);
            break;
        case AppIcon::Pause:
            p.setPen(Qt::NoPen);
            p.setBrush(text);
            p.drawRoundedRect(QRectF(7, 5, 7, 22), 1.5, 1.5);
            p.drawRoundedRect(QRectF(18, 5, 7, 22), 1.5, 1.5);
            break;
        case AppIcon::AudioFormat:
        case AppIcon::Program:
            p.setPen(Qt::NoPen);
            p.setBrush(which == AppIcon::Program ? blue : QColor(0x9a, 0x99, 0x96));
            p.drawRoundedRect(QRectF(2, 2, 28, 28), 6, 6);
            p.setPen(QPen(paper, 1.5));
            note(QPointF(8, 6), 1.2, paper);
            break;
    }
}

// Paints the picture at whatever size and screen scale it is asked for: crisp at 200 %,
// and in the palette in force when it is drawn.
class DrawnIconEngine : public QIconEngine {
public:
    explicit DrawnIconEngine(AppIcon which) : which_(which) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        painter->save();
        painter->translate(rect.topLeft());
        painter->scale(rect.width() / 32.0, rect.height() / 32.0);
        if (mode == QIcon::Disabled) painter->setOpacity(0.4);
        Paint(*painter, which_);
        painter->restore();
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }
    // `size` is in device pixels (QIcon passes the logical size times `scale`).
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        QPixmap drawn(size);
        drawn.setDevicePixelRatio(scale);
        drawn.fill(Qt::transparent);
        QPainter p(&drawn);
        paint(&p, QRect(QPoint(), drawn.deviceIndependentSize().toSize()), mode, state);
        return drawn;
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = std::min(size.width(), size.height());
        return QSize(side, side);
    }
    QIconEngine* clone() const override { return new DrawnIconEngine(which_); }
    QString key() const override { return QStringLiteral("quavrel-drawn"); }

private:
    AppIcon which_;
};

}  // namespace

QIcon DrawnIcon(AppIcon which) { return QIcon(new DrawnIconEngine(which)); }

QIcon IconFor(AppIcon which) {
    if (which == AppIcon::Program) {
        const QIcon own(QStringLiteral(":/quavrel/quavrel.svg"));
        return QIcon::fromTheme(QStringLiteral("quavrel"), own.isNull() ? DrawnIcon(which) : own);
    }
    for (const QString& name : ThemeNames(which)) {
        if (!QIcon::hasThemeIcon(name)) continue;
        // Every size exactly square, so that toolbar captions line up whatever the theme ships.
        const QIcon themed = QIcon::fromTheme(name);
        // At 1x, 2x and 3x, so that scaled screens get sharp pictures, not clipped or blurred ones.
        QIcon even;
        for (int size : {16, 22, 32, 48})
            for (qreal scale : {1.0, 2.0, 3.0}) {
                QPixmap canvas(QSize(size, size) * scale);
                canvas.setDevicePixelRatio(scale);
                canvas.fill(Qt::transparent);
                const QPixmap picture = themed.pixmap(QSize(size, size), scale);
                const QSizeF drawn = picture.deviceIndependentSize();
                QPainter p(&canvas);
                p.drawPixmap(QPointF((size - drawn.width()) / 2, (size - drawn.height()) / 2), picture);
                p.end();
                even.addPixmap(canvas);
            }
        return even;
    }
    return DrawnIcon(which);
}

void SetUpIconTheme() {
    static const bool resources = (InitAppResources(), true);
    (void)resources;
    const QString fallback = QIcon::fallbackThemeName();
    if (fallback.isEmpty() || fallback == QLatin1String("hicolor")) QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
}

}  // namespace quavrel
