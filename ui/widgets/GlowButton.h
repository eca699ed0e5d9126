#pragma once

#include <QColor>
#include <QPushButton>

// A push button with an office-style "glow" face: a rounded face whose upper
// half and lower (mirror) half carry separate gradients, tinted by the
// button's state. Everything else (clicks, checking, shortcuts, focus) is
// QPushButton's own.
class GlowButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor)

  public:
    // The look the face is drawn in. Disabled wins over pressed, pressed
    // over hot.
    enum class Face { Normal, Hot, Pressed, Disabled };
    Q_ENUM(Face)

    explicit GlowButton(QWidget* parent = nullptr);
    explicit GlowButton(const QString& text, QWidget* parent = nullptr);

    // Caption colour while the button is enabled; a disabled button always
    // shows grey text.
    void setTextColor(const QColor& color);
    QColor textColor() const { return textColor_; }

    Face face() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    QColor textColor_{Qt::black};
    // Tracked here rather than read from underMouse(): the hot look follows
    // the enter/leave events the button itself receives.
    bool hot_ = false;
};
