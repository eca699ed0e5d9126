#pragma once

#include "RunLog.h"
#include "StatementRunner.h"
#include "UpdateView.h"

#include <QColor>

// What every update procedure works with: the statement runner, the run log
// and the window that shows its progress.
struct UpdateContext {
    StatementRunner& runner;
    const RunLog& log;
    UpdateView& view;

    void writeLog(const QString& message) const { log.write(message); }
};

inline const QColor StepDoneColor(0, 128, 0);
