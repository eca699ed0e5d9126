#include "Messages.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

namespace Messages {
namespace {

bool noDisplay = false;
std::function<void()> makeApplication;

Sink& sink() {
    static Sink s;
    return s;
}

void show(Kind kind, QWidget* parent, const QString& text) {
    if (sink()) {
        sink()(kind, text);
        return;
    }
    if (noDisplay) {
        const QByteArray line =
            (kind == Kind::Error ? QStringLiteral("Error: ") : QString()).toUtf8() +
            QString(text).replace(QLatin1String("\n\r"), QLatin1String("\n")).toUtf8() + "\n";
        std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
        std::fflush(stderr);
        return;
    }
    if (!QApplication::instance() && makeApplication)
        makeApplication();
    if (kind == Kind::Error)
        QMessageBox::critical(parent, QStringLiteral("Error"), text, QMessageBox::Ok);
    else
        QMessageBox::information(parent, QString(), text, QMessageBox::Ok);
}

} // namespace

void showSettingsBox(QWidget* parent, const QString& text) {
    show(Kind::Settings, parent, text);
}
void showErrorBox(QWidget* parent, const QString& text) {
    show(Kind::Error, parent, text);
}
bool headless() {
    return noDisplay;
}
void setHeadless(bool value) {
    noDisplay = value;
}
void makeApplicationWhenShown(std::function<void()> make) {
    makeApplication = std::move(make);
}
void setSinkForTesting(Sink s) {
    sink() = std::move(s);
}

} // namespace Messages
