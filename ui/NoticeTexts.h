#pragma once

#include "update/Notice.h"

#include <QStringList>

// The lines of a notice, in the label's markup.
QStringList noticeLines(Notice notice);

// The lines of the notice that ends a run in which statements failed, in
// place of its completion notice.
QStringList failedStatementsNoticeLines(int failedStatements);
