#include "ui/NoticeTexts.h"

#include "db/RunLog.h"
#include "update/RunOutcome.h"

QStringList noticeLines(Notice notice) {
    switch (notice) {
    case Notice::CheckPosAccountsClosed:
        return {
            QStringLiteral("<P align=\"center\">Před spuštěním aktualizace zkontrolujte,<br>"),
            QStringLiteral(
                "zda máte <B><FONT color=\"#FF0000\">uzavřeny všechny účty v POS</FONT></B> <br>"),
            QStringLiteral("(na restauračních pokladnách)<br></P>"),
        };
    case Notice::CheckVelmoraShutDown:
        return {
            QStringLiteral("<P align=\"center\">Před spuštěním aktualizace zkontrolujte,<br>"),
            QStringLiteral(
                "zda máte <B><FONT color=\"#FF0000\">vypnutu aplikaci Velmora</FONT></B> <br>"),
            QStringLiteral("na všech počítačích v počítačové síti.<br></P>"),
        };
    case Notice::UpdateCompleted:
        return {QStringLiteral("<P align=\"center\">Aktualizace byla dokončena.<br></P>")};
    case Notice::ConnectionFailed:
        return {
            QStringLiteral("<P align=\"center\"><FONT color=\"#FF0000\">Chyba při pokusu o "
                           "připojení k serveru!</FONT><br>"),
            QStringLiteral("Restartujte počítač a spusťte aplikaci znovu!<br>"),
            QStringLiteral("Pokud chyba nastane znovu, spusťe aplikaci na jiném počítači!<br><br>"),
            QStringLiteral("Aplikace musí být spuštěna na počítači, <br>"),
            QStringLiteral("kde lze spustit aplikaci Velmora!<br></P>"),
        };
    case Notice::StockAndBanquetsCompleted:
        return {QStringLiteral(
            "<P align=\"center\">Aktualizace skladových položek a rautů byla dokončena.<br></P>")};
    }
    return {};
}

QStringList failedStatementsNoticeLines(int failedStatements) {
    return {
        QStringLiteral("<P align=\"center\"><FONT color=\"#FF0000\">Aktualizace skončila s "
                       "chybami: %1.</FONT><br>")
            .arg(RunOutcome::failedStatementsCount(failedStatements)),
        QStringLiteral("Podrobnosti jsou v souboru %1.<br></P>")
            .arg(QLatin1String(RunLog::FileName)),
    };
}
