#pragma once

#include "update/RunRecord.h"

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

class ReadOnlyQueries;

// The database's record of the update's runs as the check program shows it.
// Empty: no run is recorded; nothing: the record could not be read.
using RecordedRuns = std::optional<QList<RecordedRun>>;

// The last runs, newest first; nothing when the server refuses to read them.
RecordedRuns readRecordedRuns(ReadOnlyQueries& queries);

// "Záznam běhů aktualizace (posledních N, nejnovější první)" and one line
// per run, each value one line and safe; ends with an empty line.
QString recordedRunsText(const RecordedRuns& runs);
// The runs as a list of objects; null when the record could not be read.
QJsonValue recordedRunsJson(const RecordedRuns& runs);

// The staying-guest option ('a' to 'd') of the newest run that treated the
// staying guests (a full run or step 7 alone); nothing when none recorded one.
std::optional<char> lastStayingGuestOption(const RecordedRuns& runs);
