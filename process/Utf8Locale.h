#pragma once

// Makes the process's character type UTF-8, whatever LANG and LC_* say
// (unset, C, a code page). The Firebird client converts a database path, the
// program's own path that it sends to the server and the user name between
// "the system's" character set and UTF-8 with this setting: under the C
// locale a Czech letter in any of them fails the attach ("Cannot
// transliterate character between character sets"). Qt's own conversions of
// file names are UTF-8 already. Only LC_CTYPE changes: dates, numbers and
// messages keep the environment's settings. Call it before the first attach,
// and again once a Qt application object is made (its constructor sets the
// environment's locale anew); false when no UTF-8 locale exists on the
// system.
bool useUtf8CharacterType();
