#include "db/FbApi.h"

#include "db/NewerServerErrors.h"

#include <ibase.h>

#include <vector>

namespace fb {

Firebird::IMaster* master() {
    static Firebird::IMaster* const m = Firebird::fb_get_master_interface();
    return m;
}

Firebird::IUtil* util() {
    return master()->getUtilInterface();
}

EngineError toEngineError(Firebird::IStatus* status) {
    const intptr_t* errors = status->getErrors();
    std::intptr_t firstCode = 0;
    if (errors && errors[0] == isc_arg_gds)
        firstCode = errors[1];
    QList<std::intptr_t> allCodes;
    for (const intptr_t* p = errors; p && *p != isc_arg_end; p += 2) {
        if (*p == isc_arg_gds)
            allCodes << p[1];
        else if (*p == isc_arg_cstring)
            ++p; // length, then the text
    }
    const auto sqlCode =
        static_cast<std::int32_t>(isc_sqlcode(reinterpret_cast<const ISC_STATUS*>(errors)));

    std::vector<char> buffer(8192);
    const unsigned length =
        util()->formatStatus(buffer.data(), static_cast<unsigned>(buffer.size()), status);
    QString text = QString::fromUtf8(
        buffer.data(), static_cast<qsizetype>(qMin<std::size_t>(length, buffer.size())));
    // One log line per error: the status vector's lines are joined by a blank.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // EngineError makes the rest of it one line (an exception's message is
    // whatever the hotel's trigger put there).
    text = withNewerServerErrors(errors, text.trimmed());
    return EngineError(EngineError::engineCodeOf(firstCode), sqlCode, text, firstCode,
                       std::move(allCodes));
}

void Transaction::commit() {
    guarded([&] {
        Status status;
        t_->commit(&status);
        t_.release(); // a committed transaction releases itself
    });
}

void Transaction::rollbackQuietly() noexcept {
    if (!t_)
        return;
    try {
        Status status;
        t_->rollback(&status);
        t_.release();
    } catch (...) {
        t_.reset();
    }
}

} // namespace fb
