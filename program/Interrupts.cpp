#include "Interrupts.h"

#include "MainWindow.h"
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

RunInterrupt::Handlers programInterruptHandling(bool automatic, const RunLog& log) {
    return {
        automatic,
        [automatic](int) {
            if (automatic)
                return;
            // Runs on the watcher thread: the window is closed on its own.
            if (QCoreApplication* app = QCoreApplication::instance())
                QMetaObject::invokeMethod(app, closeMainWindows, Qt::QueuedConnection);
        },
        [&log](int signal, InterruptPoint where) {
            log.write(RunOutcome::interruptedLogLine(signal, where));
        },
    };
}
