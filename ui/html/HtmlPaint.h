#pragma once

#include "ui/html/HtmlLayout.h"

class QPainter;
class QPaintDevice;

namespace vlh::html {

// Draws a layout made by layoutHtml(). The painter's state is restored afterwards.
void paintLayout(QPainter& painter, const Layout& layout);

// Text metrics of the fonts as they are drawn on a paint device (the screen
// when no device is given).
class QtTextMetrics final : public TextMetrics {
  public:
    explicit QtTextMetrics(const QPaintDevice* device = nullptr);
    int textWidth(const QFont& font, const QString& text) const override;
    int textHeight(const QFont& font) const override;

  private:
    const QPaintDevice* device_;
};

} // namespace vlh::html
