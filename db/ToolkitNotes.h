#pragma once

// Keeps the toolkit's own notes about the session it runs in off standard
// error: a scheduled task has no login session, and Qt's note that
// XDG_RUNTIME_DIR is not set reached the operator by mail as if the run had
// gone wrong. Every other message goes where it went before. Call before the
// application object is made.
void keepSessionNotesOffStandardError();
