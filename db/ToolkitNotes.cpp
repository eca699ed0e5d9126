#include "db/ToolkitNotes.h"

#include <QString>
#include <QtGlobal>

namespace {

QtMessageHandler previousHandler = nullptr;

void withoutSessionNotes(QtMsgType type, const QMessageLogContext& context,
                         const QString& message) {
    // Every note Qt gives about the runtime folder (not set, made anew, not
    // owned by the user, wrong permissions) is about the session, not the run.
    if (message.startsWith(QLatin1String("QStandardPaths: ")) &&
        (message.contains(QLatin1String("XDG_RUNTIME_DIR")) ||
         message.contains(QLatin1String("runtime director"))))
        return;
    previousHandler(type, context, message);
}

} // namespace

void keepSessionNotesOffStandardError() {
    if (previousHandler)
        return;
    previousHandler = qInstallMessageHandler(withoutSessionNotes);
}
