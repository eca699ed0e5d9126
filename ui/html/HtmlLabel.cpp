/*
 * Implements the formatted label widgets. Each setter stores its value and schedules a repaint,
 * and those that change where lines break also call updateGeometry so that layouts ask for a new
 * size hint. renderStyle gathers the settings with the widget's font and palette, and layoutIn
 * hands them with the subclass's markup to html::layoutHtml. Painting, plainText and sizeHint
 * therefore all lay the text out afresh from the current settings. HtmlLabel supplies its stored
 * lines, joined by html::assembleLabelText, as that markup.
 */
#include "ui/html/HtmlLabel.h"

#include "ui/html/HtmlPaint.h"

#include <QPainter>

namespace vlh {

namespace {
// Wide and high enough for any label text to lie in one piece.
constexpr int kUnbounded = 1 << 20;
} // namespace

HtmlLabelBase::HtmlLabelBase(QWidget* parent) : QWidget(parent) {}

void HtmlLabelBase::setFontColor(const QColor& color) {
    fontColor_ = color;
    update();
}

QColor HtmlLabelBase::fontColor() const {
    // An invalid fontColor_ (the default QColor) means none was set, so the palette is read at
    // each call and the colour follows later palette changes.
    return fontColor_.isValid() ? fontColor_ : palette().color(QPalette::WindowText);
}

void HtmlLabelBase::setWordWrap(bool on) {
    wordWrap_ = on;
    updateGeometry();
    update();
}

bool HtmlLabelBase::wordWrap() const {
    return wordWrap_;
}

void HtmlLabelBase::setLineSpacing(int pixels) {
    lineSpacing_ = pixels;
    updateGeometry();
    update();
}

int HtmlLabelBase::lineSpacing() const {
    return lineSpacing_;
}

void HtmlLabelBase::setLinkColor(const QColor& color) {
    linkColor_ = color;
    update();
}

QColor HtmlLabelBase::linkColor() const {
    return linkColor_;
}

void HtmlLabelBase::setShadowColor(const QColor& color) {
    shadowColor_ = color;
    update();
}

QColor HtmlLabelBase::shadowColor() const {
    return shadowColor_;
}

void HtmlLabelBase::setShadowOffset(int pixels) {
    shadowOffset_ = pixels;
    update();
}

int HtmlLabelBase::shadowOffset() const {
    return shadowOffset_;
}

html::Style HtmlLabelBase::renderStyle() const {
    html::Style style;
    style.font = font();
    style.fontColor = fontColor();
    style.wordWrap = wordWrap_;
    style.lineSpacing = lineSpacing_;
    style.linkColor = linkColor_;
    style.shadowColor = shadowColor_;
    style.shadowOffset = shadowOffset_;
    style.palette = palette();
    return style;
}

html::Layout HtmlLabelBase::layoutIn(const QRect& rect) const {
    const html::QtTextMetrics metrics(this);
    return html::layoutHtml(markup(), rect, renderStyle(), metrics);
}

html::Layout HtmlLabelBase::currentLayout() const {
    return layoutIn(rect());
}

QString HtmlLabelBase::plainText() const {
    return currentLayout().plainText();
}

QSize HtmlLabelBase::sizeHint() const {
    // Laid out in a 2^20-pixel square, so word wrap almost never moves a run and the hint is the
    // text's natural size: the widest line by the bottom of the last line, counted from 0.
    const html::Layout layout = layoutIn(QRect(0, 0, kUnbounded, kUnbounded));
    return QSize(layout.contentWidth(), layout.contentBottom());
}

HtmlLabel::HtmlLabel(QWidget* parent) : HtmlLabelBase(parent) {}

void HtmlLabel::setHtmlText(const QStringList& lines) {
    lines_ = lines;
    updateGeometry();
    update();
}

QStringList HtmlLabel::htmlText() const {
    return lines_;
}

QString HtmlLabel::markup() const {
    return html::assembleLabelText(lines_);
}

void HtmlLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The layout is computed again for the current rectangle at every paint; nothing is kept
    // between paints.
    html::paintLayout(painter, currentLayout());
}

} // namespace vlh
