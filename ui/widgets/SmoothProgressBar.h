#pragma once

#include <QProgressBar>

// A progress bar drawn as one continuous fill rather than the style's
// chunks, with no percentage text. It starts at 0 in the range 0 to 100
// (a plain QProgressBar starts "reset", at -1, and draws nothing).
class SmoothProgressBar : public QProgressBar {
    Q_OBJECT

  public:
    explicit SmoothProgressBar(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};
