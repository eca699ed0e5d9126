/*
 * Turns each notice, and each kind of run result, into a list of lines of the label's HTML-like
 * markup. Every list opens a centred paragraph in its first line and closes it in its last.
 * Because of this, lists that are shown one after another, as the stopped-step lines after the
 * failure lines, each form their own paragraph. Texts that come in as arguments are HTML-escaped
 * before they are inserted.
 */
#include "ui/NoticeTexts.h"

#include "db/RunLog.h"
#include "update/RunOutcome.h"

QStringList noticeLines(Notice notice) {
    // Each listed enum value returns its fixed lines; the caller joins nothing, since each element
    // is one piece of the label's text.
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
    // A value outside the listed cases, for instance one cast from an integer, yields an empty
    // list, and so an empty notice.
    return {};
}

QStringList failedStatementsNoticeLines(int failedStatements) {
    // The count shown is what RunOutcome::failedStatementsCount makes of the number, and the file
    // named is RunLog::FileName.
    return {
        QStringLiteral("<P align=\"center\"><FONT color=\"#FF0000\">Aktualizace skončila s "
                       "chybami: %1.</FONT><br>")
            .arg(RunOutcome::failedStatementsCount(failedStatements)),
        QStringLiteral("Podrobnosti jsou v souboru %1.<br></P>")
            .arg(QLatin1String(RunLog::FileName)),
    };
}

QStringList stayingGuestsStoppedNoticeLines(const QString& group, const QString& reason) {
    // The sentence without a group is chosen when the group is empty. group and reason are escaped
    // so that a '<' or '&' in them shows as text instead of being read as markup.
    const QString where =
        group.isEmpty()
            ? QStringLiteral("Krok 7 se zastavil: %1.").arg(reason.toHtmlEscaped())
            : QStringLiteral("Krok 7 se zastavil u skupiny %1: %2. Další skupiny nebyly "
                             "zpracovány.")
                  .arg(group.toHtmlEscaped(), reason.toHtmlEscaped());
    // The first line opens the paragraph with the red-free stop sentence, and the second closes it
    // with what to do next.
    return {
        QStringLiteral("<P align=\"center\">%1<br>").arg(where),
        QStringLiteral("Odstraňte příčinu (často jiný program, který drží řádky hotelu) a "
                       "spusťte aktualizaci znovu se stejnou volbou: dokončí i tuto "
                       "skupinu.<br></P>"),
    };
}

// The names are joined before escaping. For example, {"a", "b"} becomes "a, b". An empty list
// leaves the name slot empty.
QStringList stayingGuestsNeedProceduresNoticeLines(const QStringList& missing) {
    return {
        QStringLiteral("<P align=\"center\"><FONT color=\"#FF0000\">Krok 7 nelze provést, nic "
                       "nebylo odesláno.</FONT><br>"),
        QStringLiteral("V databázi chybí procedury %1.<br>")
            .arg(missing.join(QStringLiteral(", ")).toHtmlEscaped()),
        QStringLiteral("Instaluje je krok 6 úplné aktualizace (tlačítko „Spusť "
                       "aktualizaci“), která pak provede i krok 7.<br></P>"),
    };
}
