#pragma once

#include "db/OtherAttachments.h"
#include "update/UpdateView.h"

#include <QDialog>

class GlowButton;
class QLabel;
class QTreeWidget;

namespace vlh {
class HtmlLabel;
}

// The box that stops a run before its first statement while others are
// attached to the database ("attachmentsList": user, computer or address,
// program, since when), or when they cannot be seen ("attachmentsUnseen").
// Its buttons: "Zkontrolovat znovu" ("lookAgainButton", only with a list),
// "Pokračovat" ("goOnButton") and "Zrušit" ("cancelButton", the default;
// Escape and the close box cancel too).
class OtherAttachmentsBox : public QDialog {
    Q_OBJECT
  public:
    using Choice = UpdateView::OthersAttachedChoice;

    // Builds the box listing the attachments.
    explicit OtherAttachmentsBox(const QList<OtherAttachment>& others, QWidget* parent = nullptr);
    // Builds the box saying that the user sees no one else's attachments.
    explicit OtherAttachmentsBox(const QString& unseeingUser, QWidget* parent = nullptr);
    // Builds the box saying that the server did not answer the look
    // ("attachmentsNotLooked", with the engine's message); it may be asked
    // again.
    struct LookFailed {
        QString why;
    };
    explicit OtherAttachmentsBox(const LookFailed& failed, QWidget* parent = nullptr);

    // Shows the box modally; the operator's choice once it closes.
    Choice ask();

    // "31.12.2012 18:05:00": the one time format of the operator's texts.
    static QString sinceText(const QDateTime& since);

  private:
    explicit OtherAttachmentsBox(QWidget* parent);
    void setHeading(const QString& emphasis, const QString& rest);
    void addButtons(bool withLookAgain);

    vlh::HtmlLabel* heading_ = nullptr;
};
