/*
 * Draws one text of markup and, below it, an upside-down copy of the text's lowest rows that fades
 * to transparent. The text is stored as given and handed to the base label as its markup, so it is
 * laid out without joining or field replacement. Each paint first renders the layout into an
 * off-screen image at the device pixel ratio. It then draws that image, cuts the strip just above
 * the content bottom, mirrors it, and fades it with a gradient before drawing it underneath.
 */
#include "ui/html/ReflectionLabel.h"

#include "ui/html/HtmlPaint.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace vlh {

namespace {
// Opacity of the reflection's first row; it fades to nothing at its last.
constexpr int kReflectionStartAlpha = 110;
} // namespace

ReflectionLabel::ReflectionLabel(QWidget* parent) : HtmlLabelBase(parent) {
    setWordWrap(false);
}

void ReflectionLabel::setHtmlText(const QString& text) {
    text_ = text;
    // The size hint depends on the text, so the layout is told before the repaint.
    updateGeometry();
    update();
}

QString ReflectionLabel::htmlText() const {
    return text_;
}

void ReflectionLabel::setReflectionHeight(int pixels) {
    // Negative heights are clamped to 0, which draws no reflection.
    reflectionHeight_ = std::max(0, pixels);
    updateGeometry();
    update();
}

int ReflectionLabel::reflectionHeight() const {
    return reflectionHeight_;
}

int ReflectionLabel::reflectionTop() const {
    return currentLayout().contentBottom();
}

QSize ReflectionLabel::sizeHint() const {
    const QSize text = HtmlLabelBase::sizeHint();
    // The reflection adds its height below the text's own hint.
    return QSize(text.width(), text.height() + reflectionHeight_);
}

QString ReflectionLabel::markup() const {
    return text_;
}

void ReflectionLabel::paintEvent(QPaintEvent*) {
    const html::Layout layout = currentLayout();
    const qreal ratio = devicePixelRatioF();

    // The text is drawn once into an image so that its lowest rows can be
    // mirrored below it.
    QImage text((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    text.setDevicePixelRatio(ratio);
    text.fill(Qt::transparent);
    {
        QPainter imagePainter(&text);
        imagePainter.setFont(font());
        // The painter is closed at the end of this block, before the image is read.
        html::paintLayout(imagePainter, layout);
    }

    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), text);

    const int top = layout.contentBottom();
    // The strip cannot be taller than the space above the content bottom. With a height of 20 and
    // a content bottom at 15, only 15 rows are mirrored.
    const int rows = std::min(reflectionHeight_, top - rect().top());
    if (rows <= 0 || top >= height())
        return;

    // The strip is cut in device pixels. At a ratio of 2 with top 30 and rows 20, the source
    // starts at y 20 and is 40 rows high.
    const QRect source(0, qRound((top - rows) * ratio), text.width(), qRound(rows * ratio));
    QImage reflection = text.copy(source).mirrored(false, true);
    reflection.setDevicePixelRatio(ratio);
    {
        QPainter fade(&reflection);
        // DestinationIn keeps the mirrored pixels scaled by the gradient's alpha. The first row
        // keeps 110/255 of its opacity, and the last row becomes fully transparent.
        fade.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        QLinearGradient gradient(0, 0, 0, rows);
        gradient.setColorAt(0, QColor(0, 0, 0, kReflectionStartAlpha));
        gradient.setColorAt(1, QColor(0, 0, 0, 0));
        fade.fillRect(QRect(0, 0, width(), rows), gradient);
    }
    painter.drawImage(QPoint(0, top), reflection);
}

} // namespace vlh
