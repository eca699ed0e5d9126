/*
 * Finds the directory of the running executable and says when that directory's name cannot be
 * used. programDir asks Qt once an application object exists and reads /proc/self/exe before that;
 * either way the result ends in a slash. programDirProblem reads the raw bytes of the same link
 * and tests whether the folder part survives decoding and re-encoding as a file name. When it does
 * not, it builds a Czech message for the operator, and shownName escapes the bytes that are not
 * UTF-8.
 */
#include "process/ProgramDir.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <climits>
#include <unistd.h>

QString programDir() {
    QString dir;
    if (QCoreApplication::instance())
        dir = QCoreApplication::applicationDirPath();
    else
        dir = QFileInfo(QStringLiteral("/proc/self/exe"))
                  .canonicalFilePath()
                  .section(QLatin1Char('/'), 0, -2);
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

namespace {

// The name as the operator may recognise it: valid UTF-8 as it is, every
// other byte as \xNN.
QString shownName(const QByteArray& bytes) {
    QString shown;
    qsizetype i = 0;
    while (i < bytes.size()) {
        // The length of the sequence its first byte announces.
        const auto lead = static_cast<unsigned char>(bytes[i]);
        // Lead byte 0xxxxxxx starts 1 byte, 110xxxxx 2, 1110xxxx 3 and 11110xxx 4. A continuation
        // byte or any other byte gives 0 and is escaped.
        const int length = lead < 0x80           ? 1
                           : (lead >> 5) == 0x6  ? 2
                           : (lead >> 4) == 0xE  ? 3
                           : (lead >> 3) == 0x1E ? 4
                                                 : 0;
        const QByteArray piece = bytes.mid(i, length);
        // The round trip rejects what fromUtf8 would replace or reject, such as overlong forms.
        // Example: 0xE8 followed by "sk" passes the length check but fails the round trip, so it
        // shows as "\xe8" and only one byte is consumed.
        if (length > 0 && piece.size() == length && QString::fromUtf8(piece).toUtf8() == piece) {
            shown += QString::fromUtf8(piece);
            i += length;
        } else {
            shown += QStringLiteral("\\x%1").arg(lead, 2, 16, QLatin1Char('0'));
            ++i;
        }
    }
    return shown;
}

} // namespace

std::optional<QString> programDirProblem() {
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    // When the link cannot be read, no problem is reported.
    if (length <= 0)
        return std::nullopt;
    QByteArray path(buffer, length);
    // Keeps everything up to and including the last slash, so only the folder part is tested.
    path.truncate(path.lastIndexOf('/') + 1);
    if (QFile::encodeName(QFile::decodeName(path)) == path)
        return std::nullopt;
    return QStringLiteral("název složky programu „%1“ není v kódování UTF-8, a tak v ní program "
                          "nenajde DPH.ini ani aliases.conf a nezapíše do ní protokol. "
                          "Přejmenujte složku tak, aby její název byl v UTF-8 (například "
                          "convmv -f cp1250 -t utf8 --notest), a spusťte program znovu.")
        .arg(shownName(path));
}
