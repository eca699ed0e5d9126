#pragma once

#include <QByteArray>
#include <QString>

// The Czech details of a hotel's phase that say what to do, made from what
// the check program and the update session leave in the hotel's folder:
// their JSON reports and the run log. One line each, without control
// characters.
namespace PhaseDetails {

// The check's findings (the first three), each with the fix the check gives
// beside its detail ("fix"), where it gives one.
QString findings(const QByteArray& reportJson);

// "; na serveru zůstalo: ..." for what the check program says it left on
// the server ("left_behind": paths, or objects with a "path"); empty when
// nothing.
QString leftBehind(const QByteArray& reportJson);

// A failed update or stock phase: the count and the first engine error of
// its part of the run log (logTail); for rows another attachment held, who
// was attached when the pre-flight looked (its report), and for a read-only
// or shut-down database the gfix command. fallback when the log has no
// engine error.
QString failedStatements(int failed, const QByteArray& logTail, const QByteArray& preflightJson,
                         const QString& databaseFile, const QString& fallback);

} // namespace PhaseDetails
