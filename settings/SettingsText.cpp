#include "SettingsText.h"

#include <QStringDecoder>

QString decodeSettingsText(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    // Qt knows Windows-1250 through ICU, which Debian's Qt is built with.
    QStringDecoder windows1250("windows-1250", QStringDecoder::Flag::Stateless);
    if (!windows1250.isValid())
        return text;
    return windows1250.decode(bytes);
}
