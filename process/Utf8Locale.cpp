#include "process/Utf8Locale.h"

#include <clocale>
#include <cstring>
#include <initializer_list>
#include <langinfo.h>

namespace {

bool characterTypeIsUtf8() {
    const char* codeset = ::nl_langinfo(CODESET);
    return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

} // namespace

bool useUtf8CharacterType() {
    // The environment's own choice, when it is UTF-8 already (cs_CZ.UTF-8).
    if (std::setlocale(LC_CTYPE, "") && characterTypeIsUtf8())
        return true;
    // C.UTF-8 is built into the C library of Debian 12; the others are for
    // systems that only have generated locales.
    for (const char* name : {"C.UTF-8", "C.utf8", "cs_CZ.UTF-8", "en_US.UTF-8"}) {
        if (std::setlocale(LC_CTYPE, name) && characterTypeIsUtf8())
            return true;
    }
    return false;
}
