#pragma once

#include <QStringList>

// The lines of notice 1..5, in the label's markup. Any other kind has none.
QStringList noticeLines(unsigned kind);
