#pragma once

#include <QString>

// The procedure and trigger scripts that the update installs on the server.
enum class ServerScript {
    PoklDenikInsert2,
    DeleniPobytu,
    UzavreniUctu,
    UzavreniVsechUctu,
    CheckHeadDphTrigger,
};

// In the order they are installed: each after the procedures it calls.
inline constexpr ServerScript InstallOrder[] = {
    ServerScript::PoklDenikInsert2,  ServerScript::DeleniPobytu,        ServerScript::UzavreniUctu,
    ServerScript::UzavreniVsechUctu, ServerScript::CheckHeadDphTrigger,
};

// The name of the server object the script creates.
QString serverScriptName(ServerScript script);

// The text sent to the server as one statement: the compiled-in script with
// its lines joined by CR LF and no line end after the last.
QString serverScriptText(ServerScript script);

// The same text without the SUSPEND that ends its body, for a server that
// refuses SUSPEND in a procedure without RETURNS (Firebird 4.0 and later):
// in a procedure that returns nothing it has no effect. The text as it is
// when it does not end with "SUSPEND;" and "END" on lines of their own.
QString withoutFinalSuspend(const QString& scriptText);

// The hotel application's role, which step 6 grants execution of the new
// procedures to.
inline const QString ApplicationRole = QStringLiteral("VLW_APP_ROLE");

// Step 6's last statement: the hotel's own grant procedure gives the role
// the procedures just installed.
QString applicationRoleGrant();
