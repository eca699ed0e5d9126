/*
 * Turns an alias file into a map from lower-cased names to targets and resolves names through it.
 * load drops a UTF-8 byte-order mark and turns NUL bytes into line breaks before fromText parses
 * the text. resolve returns a name without an entry unchanged.
 */
#include "AliasFile.h"

#include <QFile>
#include <QStringList>

AliasFile AliasFile::load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return AliasFile();
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    bytes.replace('\0', '\n');
    return fromText(QString::fromUtf8(bytes));
}

AliasFile AliasFile::fromText(const QString& text) {
    AliasFile aliases;
    QString normalised = text;
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    int depth = 0;
    for (QString line : normalised.split(QLatin1Char('\n'))) {
        const qsizetype hash = line.indexOf(QLatin1Char('#'));
        if (hash >= 0)
            line.truncate(hash);
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        // Inside a brace block, lines are skipped. depth is open minus closed braces, floored at
        // zero, so "{ a { b }" leaves 1.
        if (depth > 0 || line.startsWith(QLatin1Char('{'))) {
            depth += int(line.count(QLatin1Char('{'))) - int(line.count(QLatin1Char('}')));
            if (depth < 0)
                depth = 0;
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QString name = line.left(eq).trimmed().toLower();
        QString target = line.mid(eq + 1).trimmed();
        // A target ending in "{" opens a block: "x = y {" maps x to y and skips the lines that
        // follow until the block closes.
        if (target.endsWith(QLatin1Char('{'))) {
            target.chop(1);
            target = target.trimmed();
            ++depth;
        }
        // The first entry of a name wins; later ones are ignored.
        if (!name.isEmpty() && !target.isEmpty() && !aliases.entries_.contains(name))
            aliases.entries_.insert(name, target);
    }
    return aliases;
}

QString AliasFile::resolve(const QString& alias) const {
    return entries_.value(alias.toLower(), alias);
}

bool AliasFile::contains(const QString& alias) const {
    return entries_.contains(alias.toLower());
}
