#pragma once

#include <QString>

#include <functional>

class QWidget;

// Every plain message box of the program goes through here. Without a
// display (an unattended run) a box would wait for nobody, so its text goes
// to standard error instead.
namespace Messages {

enum class Kind { Settings, Error };

// A box with an OK button that waits for the operator.
void showSettingsBox(QWidget* parent, const QString& text);
// The box for an error that escaped a run.
void showErrorBox(QWidget* parent, const QString& text);

// Whether boxes are written to standard error instead of being shown.
bool headless();
void setHeadless(bool headless);

// The unattended run has no application object, so that it loads no window
// system and no fonts; the first box to be shown with a display calls make,
// which makes one.
void makeApplicationWhenShown(std::function<void()> make);

// Tests: receive every box instead of showing it; an empty function restores.
using Sink = std::function<void(Kind kind, const QString& text)>;
void setSinkForTesting(Sink sink);

} // namespace Messages
