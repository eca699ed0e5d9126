#pragma once

#include "update/Notice.h"

#include <QStringList>

// The lines of a notice, in the label's markup.
QStringList noticeLines(Notice notice);

// The lines of the notice that ends a run in which statements failed, in
// place of its completion notice.
QStringList failedStatementsNoticeLines(int failedStatements);

// The lines that follow those of the failure notice when step 7 stopped
// before its end: at which group (none: the group query failed), why, and
// what to do next.
QStringList stayingGuestsStoppedNoticeLines(const QString& group, const QString& reason);

// Step 7 sent nothing: the procedures missing, and that the full run
// installs them (its step 6).
QStringList stayingGuestsNeedProceduresNoticeLines(const QStringList& missing);
