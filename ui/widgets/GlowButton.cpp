#include "ui/widgets/GlowButton.h"

#include <QEnterEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>

#include <algorithm>

namespace {

struct FaceColors {
    QColor border;
    QColor faceFrom, faceTo;     // upper half, top to middle
    QColor mirrorFrom, mirrorTo; // lower half, middle to bottom
};

// The hot, pressed and disabled gradients are the ones every glow button of
// the application shares; the resting face is a quiet blue-grey that the hot
// tint clearly stands out from.
FaceColors colorsFor(GlowButton::Face face) {
    switch (face) {
    case GlowButton::Face::Hot:
        return {QColor(0x7D, 0xA2, 0xCE), QColor(0xE1, 0xF0, 0xF5), QColor(0xB2, 0xD2, 0xF9),
                QColor(0xAD, 0xC8, 0xF5), QColor(0xF4, 0xF8, 0xFF)};
    case GlowButton::Face::Pressed:
        return {QColor(0x6D, 0x8F, 0xC6), QColor(0xCA, 0xD8, 0xF5), QColor(0xA0, 0xBD, 0xF9),
                QColor(0x9C, 0xB4, 0xF5), QColor(0xDC, 0xDF, 0xFF)};
    case GlowButton::Face::Disabled:
        return {QColor(0xC0, 0xC0, 0xC0), QColor(0xF2, 0xF2, 0xF2), QColor(0xF2, 0xF2, 0xF2),
                QColor(0xB6, 0xB6, 0xB6), QColor(0xF2, 0xF2, 0xF2)};
    case GlowButton::Face::Normal:
        break;
    }
    return {QColor(0x9E, 0xB2, 0xCD), QColor(0xF8, 0xFA, 0xFD), QColor(0xE4, 0xEA, 0xF3),
            QColor(0xD3, 0xDC, 0xE9), QColor(0xEC, 0xF0, 0xF6)};
}

const QColor kDisabledText(0x8D, 0x8D, 0x8D);
constexpr qreal kCornerRadius = 3.0;

} // namespace

GlowButton::GlowButton(QWidget* parent) : QPushButton(parent) {}

GlowButton::GlowButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

void GlowButton::setTextColor(const QColor& color) {
    if (color == textColor_)
        return;
    textColor_ = color;
    update();
}

GlowButton::Face GlowButton::face() const {
    if (!isEnabled())
        return Face::Disabled;
    if (isDown() || isChecked())
        return Face::Pressed;
    if (hot_)
        return Face::Hot;
    return Face::Normal;
}

void GlowButton::paintEvent(QPaintEvent*) {
    QStyleOptionButton option;
    initStyleOption(&option);
    const FaceColors colors = colorsFor(face());

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // The outline sits on the half-pixel so that the 1 px border is crisp
    // and the face fills everything inside it.
    const QRectF outline = QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(outline, kCornerRadius, kCornerRadius);

    const QRectF inner = QRectF(option.rect).adjusted(1, 1, -1, -1);
    const qreal middle = inner.top() + inner.height() / 2.0;
    const QRectF upper(inner.left(), inner.top(), inner.width(), middle - inner.top());
    const QRectF lower(inner.left(), middle, inner.width(), inner.bottom() - middle);

    QLinearGradient faceGradient(upper.topLeft(), upper.bottomLeft());
    faceGradient.setColorAt(0.0, colors.faceFrom);
    faceGradient.setColorAt(1.0, colors.faceTo);
    QLinearGradient mirrorGradient(lower.topLeft(), lower.bottomLeft());
    mirrorGradient.setColorAt(0.0, colors.mirrorFrom);
    mirrorGradient.setColorAt(1.0, colors.mirrorTo);

    painter.save();
    painter.setClipPath(shape);
    painter.fillRect(upper, faceGradient);
    painter.fillRect(lower, mirrorGradient);
    painter.restore();

    painter.setPen(QPen(colors.border, 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
    painter.setRenderHint(QPainter::Antialiasing, false);

    // Icon and caption are centred together as one block, the way a plain
    // push button lays them out.
    const QRect content = option.rect.adjusted(4, 1, -4, -1);
    const int textWidth = option.text.isEmpty()
                              ? 0
                              : option.fontMetrics.size(Qt::TextShowMnemonic, option.text).width();
    const bool hasIcon = !option.icon.isNull() && !option.iconSize.isEmpty();
    const int gap = (hasIcon && textWidth > 0) ? 4 : 0;
    const int blockWidth = (hasIcon ? option.iconSize.width() : 0) + gap + textWidth;
    int x = std::max(content.left(), content.left() + (content.width() - blockWidth) / 2);

    if (hasIcon) {
        const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
        const QIcon::State state = isChecked() ? QIcon::On : QIcon::Off;
        const QRect iconRect(x, content.top() + (content.height() - option.iconSize.height()) / 2,
                             option.iconSize.width(), option.iconSize.height());
        option.icon.paint(&painter, iconRect, Qt::AlignCenter, mode, state);
        x += option.iconSize.width() + gap;
    }
    if (textWidth > 0) {
        int flags = Qt::AlignVCenter | Qt::TextShowMnemonic;
        if (!style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this))
            flags |= Qt::TextHideMnemonic;
        const QRect room(x, content.top(), content.right() - x + 1, content.height());
        painter.setPen(isEnabled() ? textColor_ : kDisabledText);
        if (textWidth <= room.width()) {
            painter.drawText(QRect(x, room.top(), textWidth + 1, room.height()),
                             flags | Qt::AlignLeft, option.text);
        } else {
            // A caption too long for one line (a wide substitute for the
            // intended font, say) wraps at blanks rather than losing both ends.
            painter.drawText(room, flags | Qt::AlignHCenter | Qt::TextWordWrap, option.text);
        }
    }

    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = option.rect.adjusted(3, 3, -3, -3);
        focus.backgroundColor = colors.faceTo;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void GlowButton::enterEvent(QEnterEvent* event) {
    hot_ = true;
    update();
    QPushButton::enterEvent(event);
}

void GlowButton::leaveEvent(QEvent* event) {
    hot_ = false;
    update();
    QPushButton::leaveEvent(event);
}

void GlowButton::hideEvent(QHideEvent* event) {
    // A button hidden under the mouse never sees the leave event.
    hot_ = false;
    QPushButton::hideEvent(event);
}
