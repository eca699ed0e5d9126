#pragma once

#include <QDialog>

class GlowButton;
namespace vlh {
class HtmlLabel;
}
using vlh::HtmlLabel;

// The notice dialog: one formatted text and an OK button.
class TFormD08Info : public QDialog {
    Q_OBJECT
public:
    explicit TFormD08Info(QWidget* parent = nullptr);

    HtmlLabel* DBHTMLabel1;
    GlowButton* AdvGlowButton2;

private slots:
    void AdvGlowButton2Click();
};

// Shows notice kind 1..5 modally and returns when it is closed; in automatic
// mode returns at once without creating anything.
void ShowNotice(unsigned kind);
