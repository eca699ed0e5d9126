#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// The workstation's named database aliases, one "name = connection string" a
// line in the syntax of Firebird's databases.conf: "#" starts a comment,
// names match without regard to case, and a "{ ... }" block of per-database
// settings after an alias is skipped. The first line of a name counts.
class AliasFile {
  public:
    static constexpr const char* FileName = "aliases.conf";

    // A missing or unreadable file, or anything but a regular file in its
    // place, knows no alias. A NUL byte ends its line, and the rest of the
    // line is never read. A line is read as UTF-8 or Windows-1250 by the
    // rule of DPH.ini (decodeSettingsText).
    static AliasFile load(const QString& path);
    static AliasFile fromBytes(const QByteArray& bytes);

    // The connection string of a known alias; any other name is handed to
    // Firebird unchanged, so that its own aliases and full connection
    // strings work as well.
    QString resolve(const QString& alias) const;
    bool contains(const QString& alias) const;

  private:
    QHash<QString, QString> entries_; // keyed by lower-case name
};
