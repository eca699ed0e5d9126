#pragma once

#include <QString>

struct BackupResult;
struct PreflightReport;
struct RestoreResult;
struct VerifyReport;

// The reports as the operator reads them in a terminal, in Czech.
QString preflightText(const PreflightReport& report);
QString verifyText(const VerifyReport& report);
// What follows the progress of a backup: file, size, time, and the check.
QString backupText(const BackupResult& result);
// What follows the progress of a restore: backup, restored database, time,
// the row counts, and how to put the database in place.
QString restoreText(const RestoreResult& result);
