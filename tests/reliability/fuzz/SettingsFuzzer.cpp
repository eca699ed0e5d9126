// libFuzzer entry: arbitrary bytes as DPH.ini and as aliases.conf. Besides
// crashes, hangs and sanitizer reports, a finding is a broken promise of the
// readers: a value longer than the limit, with blanks at its ends or a line
// break inside; a result that depends on which line end the file uses; an
// alias entry that is empty or keeps its comment.

#include "settings/AliasFile.h"
#include "settings/IniFile.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

// The same text with every line end written as LF.
QByteArray withLf(const QByteArray& bytes) {
    QByteArray out = bytes;
    out.replace("\r\n", "\n");
    out.replace('\r', '\n');
    return out;
}

const char* const Sections[] = {"Params", "params", "", "x"};
const char* const Keys[] = {"Alias", "User", "Password", "PASSWORD", ""};
const QString Default = QStringLiteral("\x01"
                                       "default");

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    const IniFile ini = IniFile::fromBytes(bytes);
    const IniFile iniLf = IniFile::fromBytes(withLf(bytes));
    for (const char* section : Sections)
        for (const char* key : Keys) {
            const QString value =
                ini.readString(QLatin1String(section), QLatin1String(key), Default);
            check(value == iniLf.readString(QLatin1String(section), QLatin1String(key), Default),
                  "DPH.ini reads differently with LF line ends");
            if (value == Default)
                continue;
            check(value.size() <= IniFile::MaxValueLength, "value longer than the limit");
            check(!value.contains(QLatin1Char('\n')) && !value.contains(QLatin1Char('\r')),
                  "line break in a value");
            check(!value.contains(QChar(0)), "NUL in a value");
            if (!value.isEmpty() && value.size() < IniFile::MaxValueLength) {
                const QChar first = value.front(), last = value.back();
                check(first != QLatin1Char(' ') && first != QLatin1Char('\t'),
                      "blank at the start of a value");
                check(last != QLatin1Char(' ') && last != QLatin1Char('\t'),
                      "blank at the end of a value");
            }
        }

    const QString text = QString::fromUtf8(bytes);
    const AliasFile aliases = AliasFile::fromBytes(bytes);
    const AliasFile aliasesLf = AliasFile::fromBytes(withLf(bytes));
    // Names taken from the input itself, so that known aliases are asked for.
    for (const QString& line : text.split(QLatin1Char('\n')).mid(0, 64)) {
        const QString name = line.section(QLatin1Char('='), 0, 0).trimmed();
        const QString target = aliases.resolve(name);
        check(target == aliasesLf.resolve(name),
              "aliases.conf resolves differently with LF line ends");
        check(aliases.contains(name) || target == name,
              "an unknown alias is not handed on unchanged");
        if (aliases.contains(name)) {
            check(!target.isEmpty(), "empty connection string");
            check(!target.contains(QLatin1Char('#')), "comment kept in a connection string");
            check(target == target.trimmed(), "blanks around a connection string");
            check(!target.contains(QLatin1Char('\n')) && !target.contains(QLatin1Char('\r')),
                  "line break in a connection string");
        }
    }
    return 0;
}
