/*
 * Writes the program's output. writeOut flushes after every write. writeError sends a prefixed
 * line to err, or in JSON mode sends the given JSON, or errorJson(message), to out.
 */
#include "check/ProgramOutput.h"

#include "check/ReportJson.h"

void writeOut(std::FILE* to, const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to);
    std::fflush(to);
}

void writeError(bool json, const QString& message, std::FILE* out, std::FILE* err,
                const QByteArray& asJson) {
    if (json)
        writeOut(out, asJson.isEmpty() ? errorJson(message) : asJson);
    else
        writeOut(err,
                 (CheckProgramName + QStringLiteral(": ") + message + QLatin1Char('\n')).toUtf8());
}
