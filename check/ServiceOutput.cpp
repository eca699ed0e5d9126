#include "ServiceOutput.h"

#include "EngineError.h"
#include "Progress.h"
#include "ServiceManager.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// "writing data for table T" in a backup, "restoring data for table T" in a
// restore.
const QRegularExpression TableLine(QStringLiteral(R"(data for table (\S+))"));
// gbak starts each line of an error with "gbak: ERROR:" (older servers leave
// the blank out); a verbose line may name a table such as ERROR_LOG.
const QRegularExpression ErrorLine(QStringLiteral(R"(^\s*gbak:\s*ERROR:)"));

} // namespace

void followService(ServiceManager& service, Progress& progress, const QString& what, int tableCount,
                   const std::function<void(const QString& table, const QString& line)>& readLine) {
    progress.begin(what, tableCount);
    QStringList errors;
    QString line;
    QString table;
    while (service.nextLine(&line)) {
        for (const QString& part : line.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (const auto m = TableLine.match(part); m.hasMatch()) {
                table = m.captured(1);
                progress.table(table);
            }
            readLine(table, part);
            if (ErrorLine.match(part).hasMatch())
                errors << part.trimmed();
        }
    }
    progress.end();
    if (!errors.isEmpty())
        throw EngineError(0, 0, errors.join(QLatin1Char(' ')));
}
