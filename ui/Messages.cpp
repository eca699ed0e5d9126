/*
 * Shows a box's text either as a modal Qt message box or as one line on standard error, and
 * messagesFor picks between the two.
 */
#include "ui/Messages.h"

#include <QCoreApplication>
#include <QMessageBox>

#include <cstdio>

void MessageBoxes::show(Kind kind, QWidget* parent, const QString& text) {
    // A QMessageBox needs an application object, so one is made first, but only when none exists
    // and a maker was given.
    if (!QCoreApplication::instance() && makeApplication_)
        makeApplication_();
    if (kind == Kind::Error)
        QMessageBox::critical(parent, QStringLiteral("Chyba"), text, QMessageBox::Ok);
    else
        QMessageBox::information(parent, QString(), text, QMessageBox::Ok);
}

void MessagesOnStandardError::show(Kind kind, QWidget*, const QString& text) {
    // An error is prefixed with the program name, "\n\r" becomes "\n", and one trailing newline
    // ends the line.
    const QByteArray line =
        (kind == Kind::Error ? QStringLiteral("vlhdph2013: ") : QString()).toUtf8() +
        QString(text).replace(QLatin1String("\n\r"), QLatin1String("\n")).toUtf8() + "\n";
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
    std::fflush(stderr);
}

std::unique_ptr<Messages> messagesFor(bool display, std::function<void()> makeApplication) {
    if (display)
        return std::make_unique<MessageBoxes>(std::move(makeApplication));
    return std::make_unique<MessagesOnStandardError>();
}
