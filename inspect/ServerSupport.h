#pragma once

#include "inspect/Finding.h"

#include <QString>
#include <QStringList>

class ReadOnlyQueries;

// The servers this release is tested with, as the pre-flight says it.
extern const QString TestedServersText;

// What the update meets on the server the pre-flight looks at: what it does
// differently there (notes), and what it cannot be sure of (findings).
struct ServerSupport {
    QStringList notes;
    Findings findings;
};

// Asks the server itself what differs (a statement prepared, never run)
// besides the engine's version; engineVersion as ServerFacts read it.
ServerSupport readServerSupport(ReadOnlyQueries& queries, const QString& engineVersion);
