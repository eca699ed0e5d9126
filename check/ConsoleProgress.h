#pragma once

#include "backup/Progress.h"

#include <QString>

#include <cstdio>

// The check program's progress of a backup or a restore: a bar redrawn in
// place when standard output is a terminal, one plain line per table
// otherwise (a log, a scheduled task), nothing for JSON output.
class ConsoleProgress : public Progress {
  public:
    enum class Style { Bar, Lines, Silent };

    ConsoleProgress(Style style, std::FILE* out) : style_(style), out_(out) {}
    // Bar on a terminal, else lines.
    static Style styleFor(std::FILE* out);

    void begin(const QString& what, int total) override;
    void table(const QString& name) override;
    // The work has ended well, with tables tables done (< 0: as counted):
    // the count goes to its end, a table without rows included, which a
    // restore names only as it makes it, never with its data.
    void finish(int tables = -1) override;
    // The work has stopped (an error): the count stays where it was.
    void end() override;

  private:
    void drawBar();

    Style style_;
    std::FILE* out_;
    QString what_;
    QString current_;
    int total_ = 0;
    int done_ = 0;
    bool active_ = false;
};
