#pragma once

#include "db/EngineError.h"

#include <QString>

#include <functional>

class Progress;
class ServiceManager;

// A backup file that is not whole: it ended before its end (the restore
// asked for the next volume, or said the backup is incomplete), or it is no
// backup at all. The message is the service's own words.
class DamagedBackupFile : public EngineError {
  public:
    explicit DamagedBackupFile(const QString& message) : EngineError(0, 0, message) {}
};

// Whether the restore's words say that its backup file is not whole.
bool saysBackupIsDamaged(const QString& words);

// Runs a backup or restore that the service has started to its end under a
// progress display named what, showing each table and handing every line to
// readLine with the table the service is at (empty before the first). The
// service's error lines are what went wrong and are thrown as one
// EngineError, like the service's own failure; as DamagedBackupFile when
// they, or a question for the next volume, say that the backup file is not
// whole. A question is never left waiting (see ServiceManager::nextLine).
// tableCount < 0: not known.
void followService(ServiceManager& service, Progress& progress, const QString& what, int tableCount,
                   const std::function<void(const QString& table, const QString& line)>& readLine);
