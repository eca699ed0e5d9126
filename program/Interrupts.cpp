/*
 * Builds the two callbacks that RunInterrupt calls on a signal, and wraps a Messages so that a
 * signal can cut a box's wait short. The first lambda gets only the signal. In automatic mode it
 * just reports on a terminal; in the window it posts a close of each MainWindow to the
 * application's thread. The second lambda also gets where the run stood. It writes the
 * interruption to the log and, in an unattended run, to standard error.
 */
#include "program/Interrupts.h"

#include "db/RunLog.h"
#include "ui/MainWindow.h"
#include "update/RunOutcome.h"

#include <QApplication>
#include <QMetaObject>

#include <cstdio>

#include <unistd.h>

namespace {

void closeMainWindows() {
    // Only top-level widgets that are a MainWindow get a close request, which the window may hold
    // while a run is in progress.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<MainWindow*>(widget))
            widget->close();
}

} // namespace

RunInterrupt::Handlers programInterruptHandling(bool automatic, const RunLog& log) {
    return {
        automatic,
        [automatic](int signal) {
            if (automatic) {
                // Someone at a terminal pressed Ctrl+C and waits for an answer.
                if (::isatty(STDERR_FILENO)) {
                    const QByteArray line =
                        QStringLiteral("vlhdph2013: %1 přijat, běh skončí po dokončení "
                                       "rozpracovaného příkazu; další signál (Ctrl+C) ho "
                                       "ukončí okamžitě.\n")
                            .arg(QLatin1String(signalName(signal)))
                            .toUtf8();
                    std::fwrite(line.constData(), 1, std::size_t(line.size()), stderr);
                    std::fflush(stderr);
                }
                return;
            }
            // Runs on the watcher thread: the window is closed on its own.
            if (QCoreApplication* app = QCoreApplication::instance())
                QMetaObject::invokeMethod(app, closeMainWindows, Qt::QueuedConnection);
        },
        [automatic, &log](int signal, InterruptPoint where) {
            // The log line is written in both modes, and before anything goes to standard error.
            log.write(RunOutcome::interruptedLogLine(signal, where));
            // An unattended run ends here at once: standard error says why.
            if (automatic) {
                const QByteArray line =
                    RunOutcome::interruptedMessage(signal, where).toUtf8() + '\n';
                std::fwrite(line.constData(), 1, std::size_t(line.size()), stderr);
                std::fflush(stderr);
            }
        },
    };
}

void BoxesEndedBySignal::show(Kind kind, QWidget* parent, const QString& text) {
    // The wait object lives as long as the box is shown. A signal that comes while the box waits
    // for a click is therefore handled as an interruption at where_.
    const InterruptibleWait waiting(&interrupt_, where_);
    boxes_.show(kind, parent, text);
}
