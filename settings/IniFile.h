#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Read-only access to an initialisation file in the desktop's classic form:
// "[Section]" headers and "key=value" lines. Section and key names match
// without regard to case; where a section or key occurs more than once the
// first one counts. Values lose blanks and tabs at both ends and are cut at
// MaxValueLength characters. Any line end (CR LF, LF, CR) is accepted, a
// UTF-8 byte-order mark is skipped, and a NUL byte ends its line. A line of
// valid UTF-8 is read as UTF-8, any other as Windows-1250.
class IniFile {
  public:
    static constexpr int MaxValueLength = 2047;

    // A missing or unreadable file, or anything but a regular file in its
    // place, reads as empty.
    static IniFile load(const QString& path);
    static IniFile fromBytes(const QByteArray& bytes);

    // The value of key in section, or defaultValue when either is missing.
    // A key present with an empty value yields the empty text.
    QString readString(const QString& section, const QString& key,
                       const QString& defaultValue) const;

    // Every section of the file in the order written, sections given twice
    // included, each with its key=value lines (keys given twice included),
    // read by the same rules as readString. Lines are counted from 1, so that
    // a caller that wants more than one section can name the line at fault.
    struct Entry {
        QString key;
        QString value;
        int line = 0;
    };
    struct Section {
        QString name;
        int line = 0;
        QList<Entry> entries;
    };
    QList<Section> sections() const;

  private:
    QList<QByteArray> lines_;
};
