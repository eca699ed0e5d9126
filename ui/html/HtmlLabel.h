#pragma once

#include "ui/html/HtmlLayout.h"

#include <QColor>
#include <QStringList>
#include <QWidget>

namespace vlh {

// What the formatted labels share: the settings the renderer reads besides the
// text, and access to the layout of what is drawn.
class HtmlLabelBase : public QWidget {
    Q_OBJECT

  public:
    // The colour of text outside FONT tags; the palette's window text colour
    // until one is set.
    void setFontColor(const QColor& color);
    QColor fontColor() const;

    void setWordWrap(bool on);
    bool wordWrap() const;

    // Extra pixels after every line.
    void setLineSpacing(int pixels);
    int lineSpacing() const;

    void setLinkColor(const QColor& color);
    QColor linkColor() const;

    void setShadowColor(const QColor& color);
    QColor shadowColor() const;

    // Pixels to the right and down.
    void setShadowOffset(int pixels);
    int shadowOffset() const;

    // The settings handed to the renderer, with the widget's font and palette.
    html::Style renderStyle() const;

    // The layout of the text as the next paint will draw it.
    html::Layout currentLayout() const;

    // The characters drawn, one line of text per drawn line (see html::Layout::plainText()).
    QString plainText() const;

    QSize sizeHint() const override;

  protected:
    explicit HtmlLabelBase(QWidget* parent = nullptr);

    // The text handed to the renderer.
    virtual QString markup() const = 0;

    html::Layout layoutIn(const QRect& rect) const;

  private:
    QColor fontColor_;
    bool wordWrap_ = true;
    int lineSpacing_ = 0;
    QColor linkColor_ = Qt::blue;
    QColor shadowColor_ = Qt::gray;
    int shadowOffset_ = 1;
};

// A label that draws its lines of markup, joined by blanks, into its whole rectangle.
class HtmlLabel : public HtmlLabelBase {
    Q_OBJECT

  public:
    explicit HtmlLabel(QWidget* parent = nullptr);

    void setHtmlText(const QStringList& lines);
    QStringList htmlText() const;

  protected:
    QString markup() const override;
    void paintEvent(QPaintEvent* event) override;

  private:
    QStringList lines_;
};

} // namespace vlh
