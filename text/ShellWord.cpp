/*
 * Returns the word unchanged when it holds only characters the shell takes literally. Otherwise it
 * single-quotes the word, writing each inner quote as '\''.
 */
#include "text/ShellWord.h"

#include <QRegularExpression>

QString shellWord(const QString& word) {
    // An empty word fails this pattern, because + needs at least one character, so it comes out as
    // ''.
    static const QRegularExpression Plain(QStringLiteral(R"(^[A-Za-z0-9_./+:=@%,-]+$)"));
    if (Plain.match(word).hasMatch())
        return word;
    QString quoted = word;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}
