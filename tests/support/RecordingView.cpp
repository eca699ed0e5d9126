#include "RecordingView.h"

QString RecordingView::name(Button button) {
    switch (button) {
    case Button::Main:
        return "Main";
    case Button::Close:
        return "Close";
    case Button::StepSeven:
        return "StepSeven";
    case Button::Stock:
        return "Stock";
    }
    return "?";
}

void RecordingView::setButtonEnabled(Button button, bool enabled) {
    events << QString(enabled ? "enable " : "disable ") + name(button);
}
void RecordingView::setButtonTextColor(Button button, const QColor& color) {
    events << "color " + name(button) + " " + color.name();
}
void RecordingView::setStepColor(int step, const QColor& color) {
    events << QString("step %1 %2").arg(step).arg(color.name());
}
void RecordingView::setProgressMaximum(int maximum) {
    events << QString("maximum %1").arg(maximum);
}
void RecordingView::setProgressPosition(int position) {
    events << QString("progress %1").arg(position);
}
void RecordingView::setBusy(bool busy) {
    events << (busy ? "busy" : "idle");
}
void RecordingView::processPendingEvents() {
    events << "events";
    if (onEvents)
        onEvents();
}
void RecordingView::showNotice(int kind) {
    events << QString("notice %1").arg(kind);
}
