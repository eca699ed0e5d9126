#pragma once

#include <QString>
#include <QStringList>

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

// The script's lines, without line ends.
QStringList serverScriptLines(ServerScript script);
// The memo control's name that carries the script in the main window.
QString serverScriptMemoName(ServerScript script);
// The lines joined by CR LF: the text sent to the server as one statement.
QString joinScriptLines(const QStringList& lines);
