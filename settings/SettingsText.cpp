#include "settings/SettingsText.h"

#include <QList>
#include <QStringDecoder>

namespace {

// What a Czech settings file may hold beyond ASCII, read as UTF-8: the
// Latin letters with their marks (Latin-1 Supplement, Latin Extended-A) and
// the typographic marks a Windows editor puts in (dashes, quotes, ellipsis,
// the euro sign). Windows-1250 bytes that happen to form valid UTF-8 give
// other characters ("ÚŽ" of a Windows-1250 file reads as Arabic "ڎ").
bool czechSettingsCharacter(uint c) {
    return c < 0x80 || (c >= 0xA0 && c <= 0x17F) || (c >= 0x2010 && c <= 0x2026) || c == 0x20AC ||
           c == 0xFEFF;
}

bool looksCzech(const QString& text) {
    for (const uint c : text.toUcs4())
        if (!czechSettingsCharacter(c))
            return false;
    return true;
}

} // namespace

QString decodeSettingsText(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError() && looksCzech(text))
        return text;
    // Qt knows Windows-1250 through ICU, which Debian's Qt is built with.
    QStringDecoder windows1250("windows-1250", QStringDecoder::Flag::Stateless);
    if (!windows1250.isValid())
        return text;
    return windows1250.decode(bytes);
}
