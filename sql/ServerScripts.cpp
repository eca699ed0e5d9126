#include "ServerScripts.h"

#include <QFile>

namespace {

const char* resourceName(ServerScript script) {
    switch (script) {
    case ServerScript::PoklDenikInsert2:
        return ":/sql/REC_PoklDenikInsert2.sql";
    case ServerScript::DeleniPobytu:
        return ":/sql/REC_DPH_DeleniPobytu.sql";
    case ServerScript::UzavreniUctu:
        return ":/sql/REC_DPH_UzavreniUctu.sql";
    case ServerScript::UzavreniVsechUctu:
        return ":/sql/REC_DPH_UZAVRENIVSECHUCTU.sql";
    case ServerScript::CheckHeadDphTrigger:
        return ":/sql/REC_CHECKHEAD_DPH_TRIGGER.sql";
    }
    return "";
}

} // namespace

QStringList serverScriptLines(ServerScript script) {
    QFile file(QString::fromLatin1(resourceName(script)));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

QString serverScriptMemoName(ServerScript script) {
    switch (script) {
    case ServerScript::PoklDenikInsert2:
        return QStringLiteral("MemoREC_PoklDenikInsert2");
    case ServerScript::DeleniPobytu:
        return QStringLiteral("MemoREC_DPH_DeleniPobytu");
    case ServerScript::UzavreniUctu:
        return QStringLiteral("MemoREC_DPH_UzavreniUctu");
    case ServerScript::UzavreniVsechUctu:
        return QStringLiteral("MemoREC_DPH_UZAVRENIVSECHUCTU");
    case ServerScript::CheckHeadDphTrigger:
        return QStringLiteral("MemoREC_CHECKHEAD_DPH_TRIGGER");
    }
    return {};
}

QString joinScriptLines(const QStringList& lines) {
    return lines.join(QStringLiteral("\r\n"));
}
