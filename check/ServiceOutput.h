#pragma once

#include <QString>

#include <functional>

class Progress;
class ServiceManager;

// Runs a backup or restore that the service has started to its end under a
// progress display named what, showing each table and handing every line to
// readLine with the table the service is at (empty before the first). The
// service's error lines are what went wrong and are thrown as one
// EngineError, like the service's own failure. tableCount < 0: not known.
void followService(ServiceManager& service, Progress& progress, const QString& what, int tableCount,
                   const std::function<void(const QString& table, const QString& line)>& readLine);
