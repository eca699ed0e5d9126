#pragma once

#include <QString>

#include <functional>
#include <memory>

class QWidget;

// Where the program's plain message boxes go. Made once in main and given to
// whoever shows one: boxes on the display, or, without a display (an
// unattended run), their texts on standard error, since a box would wait for
// nobody.
class Messages {
  public:
    enum class Kind { Settings, Error };

    virtual ~Messages() = default;

    // A box with an OK button that waits for the operator.
    void showSettingsBox(QWidget* parent, const QString& text) {
        show(Kind::Settings, parent, text);
    }
    // The box for an error that escaped a run.
    void showErrorBox(QWidget* parent, const QString& text) { show(Kind::Error, parent, text); }

    virtual void show(Kind kind, QWidget* parent, const QString& text) = 0;
};

// Boxes on the display. An unattended run has no application object, so
// that it loads no window system and no fonts; it gives a function that makes
// one, called before the first box.
class MessageBoxes final : public Messages {
  public:
    MessageBoxes() = default;
    explicit MessageBoxes(std::function<void()> makeApplication)
        : makeApplication_(std::move(makeApplication)) {}

    void show(Kind kind, QWidget* parent, const QString& text) override;

  private:
    std::function<void()> makeApplication_;
};

// Each box's text as lines on standard error, an error's after the program's
// name ("vlhdph2013: "), as the program's other messages there.
class MessagesOnStandardError final : public Messages {
  public:
    void show(Kind kind, QWidget* parent, const QString& text) override;
};

// Boxes when there is a display, else standard error; makeApplication as
// for MessageBoxes.
std::unique_ptr<Messages> messagesFor(bool display, std::function<void()> makeApplication = {});
