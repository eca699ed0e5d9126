#include "IniFile.h"

#include "SettingsFile.h"
#include "SettingsText.h"
#include "TextLines.h"

namespace {

QString trimBlanks(const QString& text) {
    qsizetype begin = 0, end = text.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

IniFile IniFile::load(const QString& path) {
    const std::optional<QByteArray> bytes = readSettingsFile(path);
    return bytes ? fromBytes(*bytes) : IniFile();
}

IniFile IniFile::fromBytes(const QByteArray& bytes) {
    IniFile ini;
    ini.lines_ = splitLines(bytes);
    return ini;
}

QString IniFile::readString(const QString& section, const QString& key,
                            const QString& defaultValue) const {
    enum class Where { Before, Inside, After } where = Where::Before;
    for (QByteArray raw : lines_) {
        const qsizetype nul = raw.indexOf('\0');
        if (nul >= 0)
            raw.truncate(nul);
        const QString line = decodeSettingsText(raw);
        const QString trimmed = trimBlanks(line);
        if (trimmed.startsWith(QLatin1Char('['))) {
            const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
            if (close < 0)
                continue;
            const QString name = trimBlanks(trimmed.mid(1, close - 1));
            if (where == Where::Inside)
                where = Where::After;
            else if (where == Where::Before && name.compare(section, Qt::CaseInsensitive) == 0)
                where = Where::Inside;
            if (where == Where::After)
                break;
            continue;
        }
        if (where != Where::Inside)
            continue;
        const qsizetype eq = trimmed.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        if (trimBlanks(trimmed.left(eq)).compare(key, Qt::CaseInsensitive) != 0)
            continue;
        return trimBlanks(trimmed.mid(eq + 1)).left(MaxValueLength);
    }
    return defaultValue;
}
