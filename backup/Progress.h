#pragma once

#include <QString>

// How far a backup or a restore has got, counted in tables. The backup and
// the restore report to it; the program that runs them decides how it is
// shown (check/ConsoleProgress.h), or that it is not (SilentProgress).
class Progress {
  public:
    virtual ~Progress() = default;

    // total < 0: not known beforehand (a restore cannot tell how many tables
    // its backup holds); the tables are then counted as they come.
    virtual void begin(const QString& what, int total) = 0;
    // The service has started on the table name: the one before is done.
    virtual void table(const QString& name) = 0;
    // The work has ended well, with tables tables done (< 0: as counted).
    virtual void finish(int tables = -1) = 0;
    // The work has stopped (an error): the count stays where it was.
    virtual void end() = 0;
};

// For a caller that shows no progress (JSON output, the fleet's worker).
class SilentProgress : public Progress {
  public:
    void begin(const QString&, int) override {}
    void table(const QString&) override {}
    void finish(int = -1) override {}
    void end() override {}
};
