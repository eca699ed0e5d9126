#pragma once

#include <QByteArray>
#include <QString>

struct BackupResult;
struct PreflightReport;
struct RestoreResult;
struct VerifyReport;

// The reports as one JSON object each, for scripts: English keys, counts as
// plain integers (null only where the server could not count), yes/no as
// booleans.
QByteArray preflightJson(const PreflightReport& report);
QByteArray verifyJson(const VerifyReport& report);
QByteArray backupJson(const BackupResult& result);
QByteArray restoreJson(const RestoreResult& result);
// What the program prints when it cannot connect or is used wrongly.
QByteArray errorJson(const QString& message);
