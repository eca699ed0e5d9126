#pragma once

#include "ui/html/HtmlLabel.h"

namespace vlh {

// A title label: one text of markup, drawn without word wrap, with a mirrored
// copy of the text's lowest rows fading out below it.
class ReflectionLabel : public HtmlLabelBase {
    Q_OBJECT

  public:
    explicit ReflectionLabel(QWidget* parent = nullptr);

    void setHtmlText(const QString& text);
    QString htmlText() const;

    // Height of the reflection in pixels; 0 draws none.
    void setReflectionHeight(int pixels);
    int reflectionHeight() const;

    // Where the reflection starts: the first row below the text.
    int reflectionTop() const;

    QSize sizeHint() const override;

  protected:
    QString markup() const override;
    void paintEvent(QPaintEvent* event) override;

  private:
    QString text_;
    int reflectionHeight_ = 20;
};

} // namespace vlh
