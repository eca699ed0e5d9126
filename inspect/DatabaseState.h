#pragma once

#include "inspect/Finding.h"

class ReadOnlyQueries;

// What makes a database impossible to update although every object and right
// is there: a read-only database ("read_only"), one that is shut down in any
// mode ("shutdown"), and a rate table without rows (FBS_VAT, "rates"), whose
// rows the update's statements need. Each with its fix. One look, the same
// for every program that runs the pre-flight (the check program's
// preflight, backup --check and verify, and the fleet's runs).
// The commands name the file as the server names it.
Findings databaseStateFindings(ReadOnlyQueries& queries);
