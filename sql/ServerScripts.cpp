/*
 * Maps each server script to the name of the object it creates and loads its text from the
 * compiled-in resources under ":/sql/", named after that object. It can strip a trailing SUSPEND
 * and builds the role grant. Renaming an object therefore means renaming its resource file.
 */
#include "sql/ServerScripts.h"

#include "text/TextLines.h"

#include <QFile>
#include <QRegularExpression>

QString serverScriptName(ServerScript script) {
    switch (script) {
    case ServerScript::PoklDenikInsert2:
        return QStringLiteral("REC_PoklDenikInsert2");
    case ServerScript::DeleniPobytu:
        return QStringLiteral("REC_DPH_DeleniPobytu");
    case ServerScript::UzavreniUctu:
        return QStringLiteral("REC_DPH_UzavreniUctu");
    case ServerScript::UzavreniVsechUctu:
        return QStringLiteral("REC_DPH_UZAVRENIVSECHUCTU");
    case ServerScript::CheckHeadDphTrigger:
        return QStringLiteral("REC_CHECKHEAD_DPH_TRIGGER");
    }
    // Reached only for a value outside the enum.
    return {};
}

QString serverScriptText(ServerScript script) {
    QFile file(QStringLiteral(":/sql/") + serverScriptName(script) + QStringLiteral(".sql"));
    // A resource that cannot be opened gives an empty text.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(splitLines(file.readAll()).join("\r\n"));
}

QString withoutFinalSuspend(const QString& text) {
    static const QRegularExpression FinalSuspend(
        QStringLiteral(R"(\r\n[ \t]*SUSPEND[ \t]*;[ \t]*(\r\n[ \t]*END[ \t]*;?[ \t]*)$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = FinalSuspend.match(text);
    if (!match.hasMatch())
        return text;
    // For a text ending "\r\n  SUSPEND;\r\nEND", this keeps everything before the SUSPEND line and
    // appends "\r\nEND". The END line keeps its own spacing.
    return text.left(match.capturedStart()) + match.captured(1);
}

QString applicationRoleGrant() {
    return QStringLiteral("execute PROCEDURE VLH_GENERAL_GRANT (\"%1\")").arg(ApplicationRole);
}
