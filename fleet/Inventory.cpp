/*
 * Parses a fleet inventory INI file into hotels in file order and checks it in stages. First a raw
 * line scan refuses keys above the first section and headers without a closing bracket. Then one
 * pass over the sections reads [defaults], a second builds each hotel, and a final check refuses
 * one database named twice. A hotel takes user, password and role from its own section, else from
 * [defaults], and records where user and password came from. loadInventory then checks the
 * permissions of a file that parsed.
 */
#include "fleet/Inventory.h"

#include "fleet/ServerIdentity.h"
#include "settings/IniFile.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsText.h"
#include "text/OneLine.h"
#include "text/TextLines.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <sys/stat.h>

namespace {

// Compared without regard to case, so [Defaults] and [DEFAULTS] are this section too.
const QString DefaultsSection = QStringLiteral("defaults");

// The shape of every per-line message: the file name cut to one line, the line number, then what
// is wrong.
QString lineError(const QString& fileName, int line, const QString& what) {
    return QStringLiteral("%1, řádek %2: %3").arg(oneLine(fileName, 400)).arg(line).arg(what);
}

// A name or value from the file as a message shows it: one line, no control
// characters, not too long.
QString shown(const QString& text) {
    return oneLine(text, 80);
}

// What the INI reader passes over without a word but an inventory must not:
// a key above the first section (it would belong to no hotel, and a
// password there would be dropped), and a section header without its "]"
// (its keys would go to the section before it).
QString strayLines(const QByteArray& bytes, const QString& fileName) {
    // number counts lines from 1, as the INI reader's line numbers are shown to people.
    const QList<QByteArray> lines = splitLines(bytes);
    bool inSection = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString text = decodeSettingsText(lines[i]).trimmed();
        const int number = static_cast<int>(i + 1);
        // Comments are skipped before any check, so a commented-out key above the first section is
        // no error.
        if (text.startsWith(QLatin1Char(';')) || text.startsWith(QLatin1Char('#')))
            continue; // a comment
        // Any line starting with "[" opens a section here; only one with no "]" anywhere in it is
        // refused.
        if (text.startsWith(QLatin1Char('['))) {
            if (!text.contains(QLatin1Char(']')))
                return lineError(
                    fileName, number,
                    QStringLiteral("hlavička sekce „%1“ nemá uzavírací „]“").arg(shown(text)));
            inSection = true;
        } else if (!inSection && text.contains(QLatin1Char('='))) {
            return lineError(fileName, number,
                             QStringLiteral("klíč „%1“ je nad první sekcí a nepatří k žádnému "
                                            "hotelu; dejte ho do sekce [defaults] nebo do sekce "
                                            "hotelu")
                                 .arg(shown(text.section(QLatin1Char('='), 0, 0).trimmed())));
        }
    }
    return {};
}

// The values one section gives; an unknown or repeated key is an error.
struct SectionValues {
    // nullopt means the section does not name the key at all, which lets a hotel's own entry win
    // over [defaults] whatever its value.
    std::optional<QString> database, user, password, role;
};

// Keys are lowercased, so "User" and "user" are one key, and the second of them is reported as
// repeated. database is not accepted when isDefaults is set.
QString readSection(const IniFile::Section& section, const QString& fileName, bool isDefaults,
                    SectionValues* values) {
    QSet<QString> seen;
    for (const IniFile::Entry& entry : section.entries) {
        const QString key = entry.key.toLower();
        std::optional<QString>* target = nullptr;
        if (key == QLatin1String("database") && !isDefaults)
            target = &values->database;
        else if (key == QLatin1String("user"))
            target = &values->user;
        else if (key == QLatin1String("password"))
            target = &values->password;
        else if (key == QLatin1String("role"))
            target = &values->role;
        // The first unknown key stops the section. Values already stored stay in *values, but
        // every caller returns on a non-empty result.
        if (!target) {
            const QString known = isDefaults ? QStringLiteral("user, password, role")
                                             : QStringLiteral("database, user, password, role");
            return lineError(fileName, entry.line,
                             QStringLiteral("neznámý klíč „%1“ v sekci [%2] (platné: %3)")
                                 .arg(shown(entry.key), shown(section.name), known));
        }
        if (seen.contains(key))
            return lineError(fileName, entry.line,
                             QStringLiteral("klíč „%1“ je v sekci [%2] podruhé")
                                 .arg(shown(entry.key), shown(section.name)));
        seen.insert(key);
        *target = entry.value;
    }
    return {};
}

// Two sections on one database would back it up and update it twice: the
// second's "backup before the update" would be of the updated database. One
// database is the same server (every way of writing this computer is one)
// and the same file, however the string writes them.
QString sameDatabaseTwice(const QList<InventoryHotel>& hotels, const QString& fileName) {
    QHash<QString, const InventoryHotel*> seen;
    for (const InventoryHotel& hotel : hotels) {
        // The first hotel with a key stays in the map; a later one is reported with both section
        // lines, the later hotel named first.
        const QString key = databaseKeyOf(hotel.database);
        if (const auto first = seen.constFind(key); first != seen.constEnd())
            return lineError(fileName, hotel.line,
                             QStringLiteral("hotel %1 má stejnou databázi jako hotel %2 "
                                            "(řádek %3): „%4“ a „%5“ jsou jeden soubor na "
                                            "jednom serveru. Jedna databáze smí být v "
                                            "inventáři jednou; jednu ze sekcí odstraňte.")
                                 .arg(hotel.name, (*first)->name)
                                 .arg((*first)->line)
                                 .arg(shown(hotel.database), shown((*first)->database)));
        seen.insert(key, &hotel);
    }
    return {};
}

} // namespace

// Checks each UTF-16 unit, so an empty name or any non-ASCII letter, e.g. "é", fails.
bool isValidHotelName(const QString& name) {
    if (name.isEmpty())
        return false;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') ||
                        (u >= '0' && u <= '9') || u == '-' || u == '_';
        if (!ok)
            return false;
    }
    return true;
}

// With no names, every hotel is returned. Otherwise the result keeps the inventory's order, not
// the order of names, and break takes a hotel once even when it is named twice; names {"b", "A",
// "a"} over hotels A, B give A, B.
QList<InventoryHotel> Inventory::select(const QStringList& names, QStringList* unknown) const {
    if (names.isEmpty())
        return hotels;
    QList<InventoryHotel> chosen;
    for (const InventoryHotel& hotel : hotels)
        for (const QString& name : names)
            if (hotel.name.compare(name, Qt::CaseInsensitive) == 0) {
                chosen.append(hotel);
                break;
            }
    // Each name that matches no hotel is appended in the order given, repeats included; unknown is
    // added to, never cleared.
    for (const QString& name : names) {
        bool found = false;
        for (const InventoryHotel& hotel : hotels)
            found = found || hotel.name.compare(name, Qt::CaseInsensitive) == 0;
        if (!found && unknown)
            unknown->append(name);
    }
    return chosen;
}

InventoryParse parseInventory(const QByteArray& bytes, const QString& fileName) {
    InventoryParse result;
    // Runs on the raw bytes first, since the INI reader passes these lines over without a word.
    result.error = strayLines(bytes, fileName);
    if (!result.error.isEmpty())
        return result;
    const QList<IniFile::Section> sections = IniFile::fromBytes(bytes).sections();

    SectionValues defaults;
    bool defaultsSeen = false;
    // Reads only [defaults] in this pass, wherever it stands in the file, so hotels above it still
    // get its values.
    for (const IniFile::Section& section : sections) {
        if (section.name.compare(DefaultsSection, Qt::CaseInsensitive) != 0)
            continue;
        if (defaultsSeen) {
            result.error = lineError(fileName, section.line,
                                     QStringLiteral("sekce [defaults] je v souboru podruhé"));
            return result;
        }
        defaultsSeen = true;
        // database is looked for before readSection, so it gets this message rather than the
        // unknown-key one.
        for (const IniFile::Entry& entry : section.entries)
            if (entry.key.compare(QLatin1String("database"), Qt::CaseInsensitive) == 0) {
                result.error = lineError(
                    fileName, entry.line,
                    QStringLiteral("[defaults] není hotel: „defaults“ nemůže být jméno hotelu a "
                                   "database do této sekce nepatří"));
                return result;
            }
        result.error = readSection(section, fileName, true, &defaults);
        if (!result.error.isEmpty())
            return result;
    }
    // Set from [defaults] here; each hotel section can then only turn it on.
    result.inventory.holdsPassword = defaults.password.has_value();

    QSet<QString> names;
    for (const IniFile::Section& section : sections) {
        if (section.name.compare(DefaultsSection, Qt::CaseInsensitive) == 0)
            continue;
        if (!isValidHotelName(section.name)) {
            result.error = lineError(fileName, section.line,
                                     QStringLiteral("jméno hotelu „%1“ smí mít jen písmena "
                                                    "bez diakritiky, číslice, „-“ a „_“")
                                         .arg(shown(section.name)));
            return result;
        }
        // Compared lowercased, as the INI reader and select match names without regard to case.
        if (names.contains(section.name.toLower())) {
            result.error =
                lineError(fileName, section.line,
                          QStringLiteral("hotel %1 je v souboru podruhé").arg(section.name));
            return result;
        }
        names.insert(section.name.toLower());
        SectionValues values;
        result.error = readSection(section, fileName, false, &values);
        if (!result.error.isEmpty())
            return result;
        // A database key with an empty value counts as missing.
        if (!values.database || values.database->isEmpty()) {
            result.error = lineError(fileName, section.line,
                                     QStringLiteral("hotel %1 nemá klíč database (připojovací "
                                                    "řetězec Firebirdu)")
                                         .arg(section.name));
            return result;
        }
        InventoryHotel hotel;
        hotel.name = section.name;
        hotel.database = *values.database;
        // Each value falls back whole: a hotel that names its own user keeps it, and [defaults] is
        // used only when the hotel's section has no such key.
        hotel.user = values.user ? values.user : defaults.user;
        hotel.password = values.password ? values.password : defaults.password;
        hotel.role = values.role ? values.role : defaults.role;
        hotel.line = section.line;
        // Gives "[hotel]" when the hotel's section names the value, "[defaults]" when only
        // [defaults] does, and empty when neither does; e.g. a user set only in [defaults] gives
        // userFrom "[defaults]".
        auto from = [&](const std::optional<QString>& own, const std::optional<QString>& common) {
            return own      ? QStringLiteral("[%1]").arg(section.name)
                   : common ? QStringLiteral("[defaults]")
                            : QString();
        };
        hotel.userFrom = from(values.user, defaults.user);
        hotel.passwordFrom = from(values.password, defaults.password);
        // Turned on by any hotel section with a password key, so a file whose only password is in
        // one hotel is still checked by loadInventory.
        result.inventory.holdsPassword =
            result.inventory.holdsPassword || values.password.has_value();
        result.inventory.hotels.append(hotel);
    }
    // The duplicate check runs only on a non-empty list. Either error then clears the inventory,
    // so no hotels come with that error.
    if (result.inventory.hotels.isEmpty())
        result.error = QStringLiteral("%1: žádný hotel (sekce s klíčem database)").arg(fileName);
    else
        result.error = sameDatabaseTwice(result.inventory.hotels, fileName);
    if (!result.error.isEmpty())
        result.inventory = {};
    return result;
}

InventoryParse loadInventory(const QString& path) {
    InventoryParse result;
    // A file that cannot be read gives only this message, with no line.
    const std::optional<QByteArray> bytes = readSettingsFile(path);
    if (!bytes) {
        result.error = QStringLiteral("Inventář %1 nelze přečíst.").arg(path);
        return result;
    }
    result = parseInventory(*bytes, path);
    if (!result.error.isEmpty())
        return result;
    struct stat info {};
    // When stat fails after a good parse, the parsed inventory is returned without the permission
    // checks.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return result;
    // The permission bits as four octal digits, e.g. 0644 or 0600.
    const QString mode = QStringLiteral("%1").arg(info.st_mode & 07777, 4, 8, QLatin1Char('0'));
    // Write access for group or others is refused with or without passwords. Read access is
    // refused only when holdsPassword is set: 0644 passes a file without passwords and refuses one
    // with a password, while 0664 is always refused.
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        result.error = QStringLiteral("Inventář %1 mohou měnit i jiní uživatelé (práva %2); kdo ho "
                                      "změní, pošle hesla a aktualizaci na server podle sebe. "
                                      "Opravte to: chmod go-w %1")
                           .arg(oneLine(path, 400), mode);
        result.inventory = {};
    } else if (result.inventory.holdsPassword && (info.st_mode & (S_IRGRP | S_IROTH)) != 0) {
        result.error = QStringLiteral("Inventář %1 obsahuje heslo a mohou ho číst i jiní "
                                      "uživatelé (práva %2). Opravte to: chmod go-rwx %1")
                           .arg(oneLine(path, 400), mode);
        result.inventory = {};
    }
    return result;
}
