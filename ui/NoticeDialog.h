#pragma once

#include "ui/UiFont.h"
#include "update/Notice.h"

#include <QDialog>

namespace vlh {
class HtmlLabel;
}
using vlh::HtmlLabel;

// The notice dialog: one formatted text ("noticeText") and an OK button
// ("okButton").
class NoticeDialog : public QDialog {
    Q_OBJECT
  public:
    explicit NoticeDialog(QWidget* parent = nullptr);

    // Shows the notice's lines. Where the installed face is wider than the
    // one the dialog was drawn for, the text is made smaller until every
    // line fits, rather than losing its last lines at the label's bottom.
    void setNoticeLines(const QStringList& lines, const QString& family = uiFontFamily());

  private:
    HtmlLabel* text_;
};

// Shows the notice modally and returns when it is closed.
void showNotice(Notice notice);
// The same for a notice made of these lines.
void showNoticeLines(const QStringList& lines);
