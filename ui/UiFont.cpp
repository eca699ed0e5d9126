#include "ui/UiFont.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QRawFont>

namespace {

bool hasCzechLetters(const QString& family) {
    QFont font(family);
    font.setPixelSize(11);
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid())
        return false;
    for (const QChar c : QStringLiteral("řůěščžýáíéŘŮĚŠČŽ"))
        if (!raw.supportsCharacter(c))
            return false;
    return true;
}

// Debian's fonts-wine carries a Tahoma with the Czech letters, outside
// fontconfig's folders; it is taken when no Tahoma is installed otherwise.
// Only its regular face: the packaged "bold" face draws no heavier, while
// without it Qt emboldens the regular one and bold captions look bold.
void addPackagedTahoma() {
    if (QFontDatabase::families().contains(QStringLiteral("Tahoma"), Qt::CaseInsensitive))
        return;
    QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"));
}

QString chooseFamily() {
    addPackagedTahoma();
    const QStringList installed = QFontDatabase::families();
    const QStringList preferred = {
        QStringLiteral("Tahoma"),      QStringLiteral("Verdana"),
        QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"),
        QStringLiteral("Noto Sans"),   QStringLiteral("FreeSans"),
    };
    for (const QString& family : preferred)
        if (installed.contains(family, Qt::CaseInsensitive) && hasCzechLetters(family))
            return family;
    for (const QString& family : installed)
        if (hasCzechLetters(family))
            return family;
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

} // namespace

QString uiFontFamily() {
    static const QString family = chooseFamily();
    return family;
}

QFont uiFont(int pixelSize, bool bold) {
    QFont font(uiFontFamily());
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}
