/*
 * Judges what the update meets on this server. The engine's major version gives a finding below 3
 * or a note above 4. A statement the server prepares, but never runs, tells whether step 6's
 * procedure must be sent without its last SUSPEND.
 */
#include "inspect/ServerSupport.h"

#include "db/EngineError.h"
#include "db/ReadOnlyQueries.h"
#include "db/ServerTraits.h"
#include "sql/ServerScripts.h"
#include "text/OneLine.h"

const QString TestedServersText =
    QStringLiteral("Firebird 3.0 (vestavěný i server) a 4.0 (server)");

ServerSupport readServerSupport(ReadOnlyQueries& queries, const QString& engineVersion) {
    ServerSupport support;
    const int major = engineMajorVersion(engineVersion);
    // A major of 0, 3 or 4 adds nothing; the version is shortened by oneLine to 40 for the text.
    if (major > 0 && major < 3)
        support.findings << Finding{
            QStringLiteral("server_version"),
            QStringLiteral("Firebird %1 není vyzkoušen, aktualizace na něm nemusí projít "
                           "(vyzkoušeno: %2)")
                .arg(oneLine(engineVersion, 40), TestedServersText)};
    else if (major > 4)
        support.notes << QStringLiteral("Firebird %1 není vyzkoušen; očekává se, že se chová jako "
                                        "4.0")
                             .arg(oneLine(engineVersion, 40));

    // Step 6's stay-splitting procedure ends with SUSPEND and returns
    // nothing; Firebird 4.0 and later refuse that, and the update then sends
    // it without that SUSPEND. Asked as the update asks it.
    const QString procedure = serverScriptName(ServerScript::DeleniPobytu);
    // A server error while asking becomes a finding instead of ending the pre-flight, because it
    // leaves open which form step 6 would send.
    try {
        if (refusesSuspendWithoutReturns(queries))
            support.notes << QStringLiteral("server nepřijímá SUSPEND v proceduře bez RETURNS: "
                                            "krok 6 pošle %1 bez posledního SUSPEND, který v ní "
                                            "nemá účinek")
                                 .arg(procedure);
    } catch (const EngineError& error) {
        support.findings << Finding{
            QStringLiteral("server_version"),
            QStringLiteral("nelze ověřit, zda server přijme proceduru %1 kroku 6: %2")
                .arg(procedure, oneLine(error.message(), 500))};
    }
    return support;
}
