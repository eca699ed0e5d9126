#include "Interrupts.h"

#include "InterruptSignals.h"
#include "MainWindow.h"
#include "RunInterrupt.h"
#include "RunLog.h"
#include "RunOutcome.h"

#include <QApplication>
#include <QMetaObject>

namespace {

void closeMainWindows() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<MainWindow*>(widget))
            widget->close();
}

} // namespace

void installInterruptHandling(bool automatic) {
    InterruptSignals::install({
        [automatic](int signal) {
            if (automatic) {
                requestRunInterrupt(signal);
                return;
            }
            // Runs on the watcher thread: the window is closed on its own.
            if (QCoreApplication* app = QCoreApplication::instance())
                QMetaObject::invokeMethod(app, closeMainWindows, Qt::QueuedConnection);
        },
        [](int signal, InterruptPoint where) {
            programRunLog().write(RunOutcome::interruptedLogLine(signal, where));
        },
        automatic,
    });
}
