#pragma once

#include <QDateTime>
#include <QString>

// The one way every operator message, report and text output shows a time:
// "31.12.2012 22:05:01", day and month without a leading zero, the year in
// four digits, whatever the workstation's locale. The run log keeps its
// regional format (RunLog::timeStamp) and JSON keeps ISO 8601. An invalid
// time is "?".
QString operatorDateTime(const QDateTime& when);
// The date alone in the same shape: "31.12.2012".
QString operatorDate(const QDate& date);

// A count with its noun in the Czech plural that the count asks for: one
// form for 1 ("1 řádek"), one for 2, 3 and 4 ("3 řádky"), one for 0 and 5
// and more ("5 řádků"); negative counts as their magnitude would.
QString czechCount(qint64 count, const QString& one, const QString& twoToFour,
                   const QString& fiveAndMore);
// "1 řádek", "3 řádky", "5 řádků": the rows of a table, the most counted noun.
QString czechRows(qint64 count);
// Only the noun's form, for a text that puts the number elsewhere.
const QString& czechPlural(qint64 count, const QString& one, const QString& twoToFour,
                           const QString& fiveAndMore);
