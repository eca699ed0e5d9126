#include "NoticeTexts.h"

QStringList noticeLines(unsigned kind) {
    switch (kind) {
    case 1:
        return {
            QStringLiteral("<P align=\"center\">Před spuštěním aktualizace zkontrolujte,<br>"),
            QStringLiteral(
                "zda máte <B><FONT color=\"#FF0000\">uzavřeny všechny účty v POS</FONT></B> <br>"),
            QStringLiteral("(na restauračních pokladnách)<br></P>"),
        };
    case 2:
        return {
            QStringLiteral("<P align=\"center\">Před spuštěním aktualizace zkontrolujte,<br>"),
            QStringLiteral(
                "zda máte <B><FONT color=\"#FF0000\">vypnutu aplikaci Velmora</FONT></B> <br>"),
            QStringLiteral("na všech počítačích v počítačové síti.<br></P>"),
        };
    case 3:
        return {QStringLiteral("<P align=\"center\">Aktualizace byla dokončena.<br></P>")};
    case 4:
        return {
            QStringLiteral("<P align=\"center\"><FONT color=\"#FF0000\">Chyba při pokusu o "
                           "připojení k serveru!</FONT><br>"),
            QStringLiteral("Restartujte počítač a spusťte aplikaci znovu!<br>"),
            QStringLiteral("Pokud chyba nastane znovu, spusťe aplikaci na jiném počítači!<br><br>"),
            QStringLiteral("Aplikace musí být spuštěna na počítači, <br>"),
            QStringLiteral("kde lze spustit aplikaci Velmora!<br></P>"),
        };
    case 5:
        return {QStringLiteral(
            "<P align=\"center\">Aktualizace skladových položek a rautů byla dokončena.<br></P>")};
    default:
        return {};
    }
}
