/*
 * Keeps the file's raw lines and parses them again on each lookup. readString scans to the first
 * section of the wanted name and returns the first matching key inside it. sections lists every
 * section and entry with its line number. Decoding, the NUL cut and blank trimming happen per line
 * in parseLine.
 */
#include "settings/IniFile.h"

#include "settings/SettingsFile.h"
#include "settings/SettingsText.h"
#include "text/TextLines.h"

namespace {

// Only spaces and tabs count, not every whitespace character that QString::trimmed would remove.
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

namespace {

// One line as the reader sees it: a section header, a key=value line, or
// nothing it reads.
struct ParsedLine {
    enum class Kind { Other, Section, Entry } kind = Kind::Other;
    QString name; // the section's name or the key
    QString value;
};

ParsedLine parseLine(QByteArray raw) {
    const qsizetype nul = raw.indexOf('\0');
    if (nul >= 0)
        raw.truncate(nul);
    const QString trimmed = trimBlanks(decodeSettingsText(raw));
    if (trimmed.startsWith(QLatin1Char('['))) {
        const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
        // A "[" without "]" is neither a section nor an entry, so it neither starts nor ends a
        // section.
        if (close < 0)
            return {};
        return {ParsedLine::Kind::Section, trimBlanks(trimmed.mid(1, close - 1)), {}};
    }
    const qsizetype eq = trimmed.indexOf(QLatin1Char('='));
    if (eq < 0)
        return {};
    // Only the first "=" splits, so "a=b=c" gives key "a" and value "b=c". The value is cut after
    // trimming: 3000 characters keep the first 2047.
    return {ParsedLine::Kind::Entry, trimBlanks(trimmed.left(eq)),
            trimBlanks(trimmed.mid(eq + 1)).left(IniFile::MaxValueLength)};
}

} // namespace

QString IniFile::readString(const QString& section, const QString& key,
                            const QString& defaultValue) const {
    enum class Where { Before, Inside, After } where = Where::Before;
    for (const QByteArray& raw : lines_) {
        const ParsedLine line = parseLine(raw);
        if (line.kind == ParsedLine::Kind::Section) {
            // The next header after the wanted section ends the search, so a key in a later repeat
            // of the same section is never read.
            if (where == Where::Inside)
                break;
            if (line.name.compare(section, Qt::CaseInsensitive) == 0)
                where = Where::Inside;
            continue;
        }
        if (where == Where::Inside && line.kind == ParsedLine::Kind::Entry &&
            line.name.compare(key, Qt::CaseInsensitive) == 0)
            return line.value;
    }
    return defaultValue;
}

QList<IniFile::Section> IniFile::sections() const {
    QList<Section> result;
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        const ParsedLine line = parseLine(lines_[i]);
        const int number = static_cast<int>(i + 1);
        if (line.kind == ParsedLine::Kind::Section)
            result.append({line.name, number, {}});
        else if (line.kind == ParsedLine::Kind::Entry && !result.isEmpty())
            result.last().entries.append({line.name, line.value, number});
    }
    return result;
}
