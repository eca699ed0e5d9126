/*
 * Builds a captioned, rounded frame over a column of mutually exclusive options whose texts wrap
 * at blanks instead of being cut off. Each option is a WrappingRadioButton, which works out its
 * indicator and text rectangles in one routine, layoutIn, shared by its size hints and its
 * painting. The group keeps its options in a QButtonGroup under ids 0 to n-1, equal to their item
 * indexes; doLayout measures them with heightForWidth and stacks them in the area under the
 * caption, and it runs again after every caption, item, size, font or style change. Every
 * selection change passes through selectionChanged, which moves the focus proxy and emits
 * itemIndexChanged only when the index differs from the last one reported.
 */
#include "ui/widgets/OfficeRadioGroup.h"

#include <QButtonGroup>
#include <QEvent>
#include <QPainter>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

#include <algorithm>
#include <climits>

namespace {

// Room kept round an option's content for the focus rectangle.
constexpr int kFocusMargin = 1;
// Measuring and drawing both use these flags, so text wraps at the same points in both.
constexpr int kTextFlags = Qt::TextWordWrap | Qt::TextShowMnemonic;

// Frame insets of the option column: a little more on the left, where the
// indicators line up under the caption.
constexpr int kInsetLeft = 8;
constexpr int kInsetRight = 6;
constexpr int kInsetTop = 2;
constexpr int kInsetBottom = 4;
constexpr int kCaptionIndent = 8;
constexpr int kCaptionPadding = 3;
constexpr qreal kFrameRadius = 4.0;
const QColor kFrameColor(0x8D, 0xB2, 0xE3);

// A radio button whose text wraps at blanks when it is wider than the
// button, where QRadioButton would simply cut it off.
class WrappingRadioButton : public QRadioButton {
  public:
    using QRadioButton::QRadioButton;

    // Unwrapped, one-line size: with a 13 px indicator and 4 px spacing, textLeft is 18, so 100 px
    // of text gives a width of 119.
    QSize sizeHint() const override {
        const Parts parts = measure();
        const int textWidth = fontMetrics().size(Qt::TextShowMnemonic, text()).width();
        return {parts.textLeft + textWidth + kFocusMargin,
                std::max(parts.indicator.height(), fontMetrics().height()) + 2 * kFocusMargin};
    }

    // Text wraps only at blanks, so the narrowest usable width is the widest single word; the
    // height is whatever that width needs once the text is wrapped.
    QSize minimumSizeHint() const override {
        const Parts parts = measure();
        int widestWord = 0;
        for (const QString& word : text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
            widestWord =
                std::max(widestWord, fontMetrics().size(Qt::TextShowMnemonic, word).width());
        const int width = parts.textLeft + widestWord + kFocusMargin;
        return {width, heightForWidth(width)};
    }

    bool hasHeightForWidth() const override { return true; }

    // The rectangle has zero height because layoutIn reports the content's height whatever the
    // rectangle's height is.
    int heightForWidth(int width) const override { return layoutIn(QRect(0, 0, width, 0)).height; }

  protected:
    // The whole row is clickable, caption included, as in a radio group.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        const Layout layout = layoutIn(rect());
        const Qt::LayoutDirection direction = layoutDirection();

        QStyleOptionButton indicator = option;
        // Positions are worked out left to right and mirrored by visualRect for right-to-left
        // layouts.
        indicator.rect = QStyle::visualRect(direction, rect(), layout.indicator);
        painter.drawPrimitive(QStyle::PE_IndicatorRadioButton, indicator);

        const QRect textRect = QStyle::visualRect(direction, rect(), layout.text);
        const Qt::Alignment alignment =
            QStyle::visualAlignment(direction, Qt::AlignLeft | Qt::AlignTop);
        int flags = int(alignment) | kTextFlags;
        if (!style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this))
            flags |= Qt::TextHideMnemonic;
        // Passing isEnabled makes drawItemText take the disabled palette colours for a disabled
        // option.
        painter.drawItemText(textRect, flags, option.palette, isEnabled(), option.text,
                             QPalette::WindowText);

        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            // The focus frame uses the kFocusMargin that measure and layoutIn keep free around the
            // text.
            focus.rect =
                textRect.adjusted(-kFocusMargin, -kFocusMargin, kFocusMargin, kFocusMargin);
            painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
        }
    }

  private:
    struct Parts {
        QSize indicator;
        int textLeft; // offset of the text from the button's left edge
    };

    struct Layout {
        QRect indicator;
        QRect text;
        int height; // what the content needs, whatever the rectangle's height
    };

    // textLeft is the indicator width plus the style's label spacing plus the focus margin, so the
    // focus frame never reaches the indicator.
    Parts measure() const {
        QStyleOptionButton option;
        initStyleOption(&option);
        const QSize indicator(
            style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, &option, this),
            style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, &option, this));
        const int spacing = style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, &option, this);
        return {indicator, indicator.width() + spacing + kFocusMargin};
    }

    // Measuring and painting share this, so a height asked for is the
    // height the text is drawn in.
    Layout layoutIn(const QRect& rect) const {
        const Parts parts = measure();
        // Kept at 1 or more, so that a button narrower than textLeft still gets a valid rectangle
        // to wrap in.
        const int textWidth = std::max(1, rect.width() - parts.textLeft - kFocusMargin);
        const QRect wrapped =
            fontMetrics().boundingRect(QRect(0, 0, textWidth, INT_MAX / 2), kTextFlags, text());
        // Empty text still counts as one line high.
        const int textHeight = std::max(wrapped.height(), fontMetrics().height());
        const int block = std::max(textHeight, parts.indicator.height());
        // The block is centred vertically; a rectangle shorter than the block, such as the
        // zero-height one from heightForWidth, puts it at the rectangle's top.
        const int top = rect.top() + std::max(0, (rect.height() - block) / 2);

        // The indicator lines up with the first line of text.
        const int firstLine = fontMetrics().height();
        // With a 13 px indicator and 17 px lines the indicator starts 2 px down and the text at
        // the top; with a 20 px indicator and 15 px lines the indicator starts at the top and the
        // text 2 px down.
        const int indicatorTop =
            std::max(top, top + (std::min(firstLine, block) - parts.indicator.height()) / 2);
        const int textTop = top + std::max(0, (parts.indicator.height() - firstLine) / 2);
        // The reported height adds room for the focus frame above and below the block.
        return {QRect(QPoint(rect.left(), indicatorTop), parts.indicator),
                QRect(rect.left() + parts.textLeft, textTop, textWidth, textHeight),
                block + 2 * kFocusMargin};
    }
};

} // namespace

OfficeRadioGroup::OfficeRadioGroup(QWidget* parent)
    : QWidget(parent), group_(new QButtonGroup(this)) {
    // The group paints its own background rather than showing its parent's.
    setAutoFillBackground(true);
    group_->setExclusive(true);
    // idToggled fires both for the button that is unchecked and for the one that is checked, so
    // forwarding only the checked one reports each switch once.
    connect(group_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            selectionChanged(id);
    });
}

// A caption changes the band's height, so the options move: updateGeometry tells the layout and
// doLayout places them at once at the current size.
void OfficeRadioGroup::setCaption(const QString& caption) {
    if (caption == caption_)
        return;
    caption_ = caption;
    updateGeometry();
    doLayout(itemArea(rect()), false);
    update();
}

void OfficeRadioGroup::setItems(const QStringList& items) {
    const int previous = itemIndex();
    {
        // Rebuilding toggles buttons on the way; only the net change is news.
        const QSignalBlocker blocker(group_);
        // While the group is not exclusive every button can be unchecked, which happens when the
        // previous index no longer exists.
        group_->setExclusive(false);
        // Since ids run from 0 without gaps, the highest id is the button count minus one; the
        // surplus buttons are deleted from the top down.
        for (int id = int(group_->buttons().size()) - 1; id >= int(items.size()); --id)
            delete group_->button(id);
        for (int id = 0; id < items.size(); ++id) {
            QAbstractButton* button = group_->button(id);
            if (!button) {
                button = new WrappingRadioButton(this);
                button->setObjectName(QStringLiteral("item%1").arg(id));
                group_->addButton(button, id);
                // Children created after their parent is shown stay hidden until shown.
                button->show();
            }
            button->setText(items[id]);
            // With previous at -1, or at an index that is now beyond the new list, nothing ends up
            // checked.
            button->setChecked(id == previous);
        }
        group_->setExclusive(true);
    }
    updateGeometry();
    doLayout(itemArea(rect()), false);
    // Signals were blocked during the rebuild, so the net selection is reported here, and only if
    // it differs from the last reported index.
    selectionChanged(itemIndex());
}

QStringList OfficeRadioGroup::items() const {
    QStringList texts;
    // Relies on the ids being 0 to n-1 in item order.
    for (int id = 0; id < group_->buttons().size(); ++id)
        texts << group_->button(id)->text();
    return texts;
}

int OfficeRadioGroup::itemIndex() const {
    return group_->checkedId();
}

void OfficeRadioGroup::setItemIndex(int index) {
    // Checking an existing button makes idToggled call selectionChanged; an option already checked
    // does not toggle, so nothing is emitted again.
    if (QAbstractButton* button = group_->button(index)) {
        button->setChecked(true);
        return;
    }
    if (QAbstractButton* checked = group_->checkedButton()) {
        // An exclusive group refuses to uncheck its last checked button.
        group_->setExclusive(false);
        checked->setChecked(false);
        group_->setExclusive(true);
    }
    // Unchecking produced only an unchecked toggle, which the constructor's handler ignores, so
    // the cleared selection is reported here; it emits only if -1 was not already reported.
    selectionChanged(-1);
}

void OfficeRadioGroup::selectionChanged(int index) {
    // Focus on the group goes to the selected option, as Tab does in a
    // native radio group.
    QAbstractButton* proxy = index >= 0 ? group_->button(index) : group_->button(0);
    setFocusProxy(proxy);
    if (index == reportedIndex_)
        return;
    reportedIndex_ = index;
    emit itemIndexChanged(index);
}

int OfficeRadioGroup::captionBand() const {
    // Without a caption the band is 4 px, so the frame's top line sits 2 px down.
    return caption_.isEmpty() ? 2 * kInsetTop : fontMetrics().height();
}

QRect OfficeRadioGroup::itemArea(const QRect& rect) const {
    return rect.adjusted(kInsetLeft, captionBand() + kInsetTop, -kInsetRight, -kInsetBottom);
}

int OfficeRadioGroup::doLayout(const QRect& area, bool testOnly) const {
    const int count = int(group_->buttons().size());
    QList<int> heights;
    int needed = 0;
    for (int id = 0; id < count; ++id) {
        heights << group_->button(id)->heightForWidth(area.width());
        needed += heights.back();
    }
    if (testOnly)
        return needed;

    // Spare height is shared by cumulative integer division: 10 spare pixels over 3 options give
    // 3, 3 and 4, so no pixel is lost; with no options the loop never divides.
    const int spare = std::max(0, area.height() - needed);
    int top = area.top();
    for (int id = 0; id < count; ++id) {
        const int height = heights[id] + spare * (id + 1) / count - spare * id / count;
        group_->button(id)->setGeometry(area.left(), top, area.width(), height);
        top += height;
    }
    return needed;
}

QSize OfficeRadioGroup::sizeForWidth(int width) const {
    const QRect area = itemArea(QRect(0, 0, width, 0));
    // Adds the same band and insets that itemArea takes away, so the hint matches the placement.
    return {width, captionBand() + kInsetTop + doLayout(area, true) + kInsetBottom};
}

QSize OfficeRadioGroup::sizeHint() const {
    int width = 0;
    for (QAbstractButton* button : group_->buttons())
        width = std::max(width, button->sizeHint().width());
    width += kInsetLeft + kInsetRight;
    if (!caption_.isEmpty())
        width = std::max(width, 2 * (kCaptionIndent + kCaptionPadding) +
                                    fontMetrics().horizontalAdvance(caption_));
    return sizeForWidth(width);
}

QSize OfficeRadioGroup::minimumSizeHint() const {
    int width = 0;
    for (QAbstractButton* button : group_->buttons())
        width = std::max(width, button->minimumSizeHint().width());
    // Widest single words, so the options wrap rather than the group growing.
    return sizeForWidth(width + kInsetLeft + kInsetRight);
}

void OfficeRadioGroup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const int band = captionBand();
    QRect captionRect;
    if (!caption_.isEmpty()) {
        const int captionWidth = fontMetrics().horizontalAdvance(caption_) + 2 * kCaptionPadding;
        // In right-to-left layouts the caption moves to the right end.
        captionRect = QStyle::visualRect(layoutDirection(), rect(),
                                         QRect(kCaptionIndent, 0, captionWidth, band));
    }

    // The frame line runs through the middle of the caption and breaks
    // for it, as on a group box.
    const QRectF frame = QRectF(rect()).adjusted(0.5, band / 2 + 0.5, -0.5, -0.5);
    painter.save();
    // Without a caption captionRect is empty and the whole frame is drawn.
    painter.setClipRegion(QRegion(rect()) - captionRect);
    painter.setPen(QPen(kFrameColor, 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(frame, kFrameRadius, kFrameRadius);
    painter.restore();

    if (!captionRect.isEmpty()) {
        painter.setPen(palette().color(QPalette::WindowText));
        // The caption never wraps, which is why sizeHint widens the group to fit it.
        painter.drawText(captionRect, Qt::AlignCenter | Qt::TextSingleLine, caption_);
    }
}

void OfficeRadioGroup::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Spare height is shared again at the new size.
    doLayout(itemArea(rect()), false);
}

void OfficeRadioGroup::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The options inherit the font and style, so their heights change too.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // The size hints depend on the font and style metrics, so the layout must ask again.
        updateGeometry();
        doLayout(itemArea(rect()), false);
    }
}
