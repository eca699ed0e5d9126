#pragma once

#include "Notice.h"

#include <QStringList>

// The lines of a notice, in the label's markup.
QStringList noticeLines(Notice notice);
