#pragma once

// Small helpers for reading colours off grabbed widgets.

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <functional>

namespace pixels {

inline QImage image(const QPixmap& pixmap) {
    return pixmap.toImage().convertToFormat(QImage::Format_RGB32);
}

inline bool near(const QColor& actual, const QColor& expected, int tolerance) {
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance;
}

// True when every channel of `actual` lies between the same channel of the
// two ends of a gradient, give or take `tolerance`.
inline bool between(const QColor& actual, const QColor& from, const QColor& to, int tolerance) {
    const auto inRange = [tolerance](int v, int a, int b) {
        return v >= std::min(a, b) - tolerance && v <= std::max(a, b) + tolerance;
    };
    return inRange(actual.red(), from.red(), to.red()) &&
           inRange(actual.green(), from.green(), to.green()) &&
           inRange(actual.blue(), from.blue(), to.blue());
}

inline int count(const QImage& image, const std::function<bool(const QColor&)>& test) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += test(image.pixelColor(x, y)) ? 1 : 0;
    return n;
}

// Total darkness over the image: how much ink was put on a white ground.
inline qint64 ink(const QImage& image) {
    qint64 sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += 255 - qGray(image.pixel(x, y));
    return sum;
}

// Paints window all green, so that whatever a child leaves unpainted shows.
inline void paintGreen(QWidget& window) {
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, Qt::green);
    window.setPalette(palette);
}

inline QString describe(const QColor& c) {
    return c.name();
}

} // namespace pixels
