#include "backup/ServiceOutput.h"

#include "backup/Progress.h"
#include "backup/ServiceManager.h"
#include "db/EngineError.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// "writing data for table T" in a backup, "restoring data for table T" in a
// restore.
const QRegularExpression TableLine(QStringLiteral(R"(data for table (\S+))"));
// gbak starts each line of an error with "gbak: ERROR:" (older servers leave
// the blank out); a verbose line may name a table such as ERROR_LOG. The
// error that ends a question for the next volume comes without "gbak:" and
// with the next verbose line glued to it ("ERROR: Backup incompletegbak:...").
const QRegularExpression ErrorLine(QStringLiteral(R"((^|\s|gbak:)ERROR:\s*(.*?)(gbak:|$))"));
// The question a restore asks when its backup file ends early.
const QRegularExpression VolumeQuestion(
    QStringLiteral(R"(Done with volume|Press return to reopen|followed by return to open)"));
// What the restore says of a file that ended early or is no backup.
const QRegularExpression DamageWords(
    QStringLiteral(R"(Backup incomplete|expected backup|end of file|bad attribute|unexpected|)"
                   R"(volume|wrong length|not a valid|checksum|wrong backup)"),
    QRegularExpression::CaseInsensitiveOption);

} // namespace

bool saysBackupIsDamaged(const QString& words) {
    return DamageWords.match(words).hasMatch();
}

void followService(ServiceManager& service, Progress& progress, const QString& what, int tableCount,
                   const std::function<void(const QString& table, const QString& line)>& readLine) {
    progress.begin(what, tableCount);
    QStringList errors;
    bool damaged = false;
    QString line;
    QString table;
    while (service.nextLine(&line)) {
        for (const QString& part : line.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (VolumeQuestion.match(part).hasMatch()) {
                damaged = true;
                continue;
            }
            if (const auto e = ErrorLine.match(part); e.hasMatch()) {
                const QString words = e.captured(2).simplified();
                if (!words.isEmpty())
                    errors << words;
                damaged = damaged || saysBackupIsDamaged(words);
                continue;
            }
            if (const auto m = TableLine.match(part); m.hasMatch()) {
                table = m.captured(1);
                progress.table(table);
            }
            readLine(table, part);
        }
    }
    damaged = damaged || service.askedForInput();
    if (!errors.isEmpty() || damaged) {
        progress.end();
        errors.removeDuplicates();
        const QString words = errors.join(QLatin1Char(' '));
        if (damaged)
            throw DamagedBackupFile(words);
        throw EngineError(0, 0, words);
    }
}
