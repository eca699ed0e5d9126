#include "ToolkitNotes.h"

#include <QString>
#include <QtGlobal>

namespace {

QtMessageHandler previousHandler = nullptr;

void withoutSessionNotes(QtMsgType type, const QMessageLogContext& context,
                         const QString& message) {
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR")) ||
        message.startsWith(QLatin1String("QStandardPaths: runtime directory")))
        return;
    previousHandler(type, context, message);
}

} // namespace

void keepSessionNotesOffStandardError() {
    if (previousHandler)
        return;
    previousHandler = qInstallMessageHandler(withoutSessionNotes);
}
