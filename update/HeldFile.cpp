/*
 * Finds which other program on this computer holds the database file and builds the operator's
 * message about it. programKeepingFile takes the file's users from otherProcessesWithFileOpen and
 * looks only at the first one. isUpdateRun makes it ignore runs that will end by themselves.
 * endsByItself lets the caller choose which of fileKeptOpenMessage's two wordings to use.
 */
#include "update/HeldFile.h"

#include "text/OneLine.h"

#include <QFileInfo>

// Only the executable's file name is compared, so the same program matches wherever it was started
// from.
bool isUpdateRun(const FileUser& program) {
    const QString name = QFileInfo(program.program).fileName();
    if (name == QLatin1String("vlhdph2013-fleet"))
        return true;
    // Only a first argument that is not empty starts the unattended run; the
    // usage and the version end before anything is opened.
    return name == QLatin1String("vlhdph2013") && !program.arguments.value(0).isEmpty();
}

bool endsByItself(const FileUser& program) {
    return isUpdateRun(program) ||
           QFileInfo(program.program).fileName() == QLatin1String("vlhdph2013-check");
}

std::optional<FileUser> programKeepingFile(const QString& connectionString) {
    // A connection string that is no existing file on this computer ends the look at once, with no
    // process lookup.
    if (!QFileInfo(connectionString).isFile())
        return std::nullopt;
    const QList<FileUser> users = otherProcessesWithFileOpen(connectionString);
    // Only the first user is reported; when that first one is an update run, nothing is returned
    // even if other users follow it.
    if (users.isEmpty() || isUpdateRun(users.first()))
        return std::nullopt;
    return users.first();
}

QString fileKeptOpenMessage(const QString& file, const QString& user, const QString& program,
                            const QString& pid, const QString& runAgain, bool endsByItself) {
    // The file and program paths get oneLine's 1000 limit, while user and pid get its default;
    // runAgain goes in unchanged.
    if (endsByItself)
        return QStringLiteral("Databázový soubor %1 má otevřený jiný běh tohoto nástroje, který "
                              "skončí sám: uživatel %2, program %3 (PID %4). Počkejte, až doběhne, "
                              "a spusťte %5 znovu.")
            .arg(oneLine(file, 1000), oneLine(user), oneLine(program, 1000), oneLine(pid),
                 runAgain);
    return QStringLiteral("Databázový soubor %1 má otevřený jiný program tohoto počítače: "
                          "uživatel %2, program %3 (PID %4). Ukončete ho a spusťte %5 znovu.")
        .arg(oneLine(file, 1000), oneLine(user), oneLine(program, 1000), oneLine(pid), runAgain);
}
