/*
 * Reads aliases.conf line by line. A NUL byte or "#" cuts a line, and empty lines are skipped. A
 * brace depth counter skips each per-database block. A name=target line adds its lower-cased name
 * unless that name was already stored.
 */
#include "settings/AliasFile.h"

#include "settings/SettingsFile.h"
#include "settings/SettingsText.h"
#include "text/TextLines.h"

AliasFile AliasFile::load(const QString& path) {
    const std::optional<QByteArray> bytes = readSettingsFile(path);
    return bytes ? fromBytes(*bytes) : AliasFile();
}

AliasFile AliasFile::fromBytes(const QByteArray& bytes) {
    AliasFile aliases;
    int depth = 0;
    for (QByteArray raw : splitLines(bytes)) {
        // A NUL byte ends its line: what follows it, in a comment or not, is
        // never read.
        const qsizetype nul = raw.indexOf('\0');
        if (nul >= 0)
            raw.truncate(nul);
        QString line = decodeSettingsText(raw);
        const qsizetype hash = line.indexOf(QLatin1Char('#'));
        if (hash >= 0)
            line.truncate(hash);
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        // Inside a block, each line only moves depth by its count of "{" minus "}". Depth stops at
        // zero, so a stray "}" cannot hide later lines. For example, "hotel = /d/h.fdb {" sets
        // depth to 1, and a later "}" brings it back to 0.
        if (depth > 0 || line.startsWith(QLatin1Char('{'))) {
            depth += int(line.count(QLatin1Char('{'))) - int(line.count(QLatin1Char('}')));
            if (depth < 0)
                depth = 0;
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Lines without "=" and lines that begin with it hold no alias.
        if (eq <= 0)
            continue;
        const QString name = line.left(eq).trimmed().toLower();
        QString target = line.mid(eq + 1).trimmed();
        if (target.endsWith(QLatin1Char('{'))) {
            target.chop(1);
            target = target.trimmed();
            ++depth;
        }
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
