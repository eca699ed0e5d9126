/*
 * Makes the client's text of a status vector readable when the server sent codes the client cannot
 * name. entries() walks the vector into codes, each with the string and number arguments that
 * follow it. withNewerServerErrors() then finds each code's "unknown ISC error N" in the client's
 * text and puts a Czech sentence in its place, with the meaning from the Meanings table (through
 * newerServerErrorMeaning()) and the arguments the server sent.
 */
#include "db/NewerServerErrors.h"

#include <ibase.h>

#include <QStringList>

namespace {

// One row of the table: an engine code and its Czech text, plain ASCII so that it can be read as
// Latin-1.
struct Meaning {
    std::intptr_t code;
    const char* text;
};

// Codes of Firebird 4.0's engine (src/include/gen/msgs.h) that this tool's
// statements, its service calls or a hotel's Firebird 4 server may report.
constexpr Meaning Meanings[] = {
    {335545112, "chybi systemove opravneni"},
    {335545114, "na tomto serveru jsou potreba prava SYSDBA"},
    {335545126, "prikaz SQL je prilis dlouhy"},
    {335545127, "vyprsel casovy limit prikazu nastaveny serverem"},
    {335545128, "vyprsel casovy limit prikazu nastaveny pro pripojeni"},
    {335545129, "vyprsel casovy limit prikazu"},
    {335545130, "pripojeni ukoncil spravce databaze"},
    {335545131, "pripojeni bylo ukonceno po dobe necinnosti"},
    {335545132, "databaze je uzavrena (shutdown)"},
    {335545133, "server Firebird se ukoncuje"},
    {335545204, "chybi sifrovaci klic databaze pro toto pripojeni"},
    {335545213, "neplatny posun casoveho pasma"},
    {335545214, "neplatna oblast casoveho pasma"},
    {335545215, "neplatne casove pasmo"},
    {335545252, "snimek transakce uz neexistuje"},
    {335545261, "hodnotu nelze prevest na typ, ktery klient zna"},
    {335545264, "chybi opravneni k vytvoreni objektu"},
    {335545265, "Firebird 4 a novejsi neprijima SUSPEND v procedure bez RETURNS"},
    {335545266, "retezec byl zkracen"},
    {335545267, "udaje monitorovacich tabulek se nevejdou do sloupce"},
    {335545269, "prikaz MERGE nasel pro jeden cilovy radek vice zdrojovych radku"},
    {335545272, "obnoveni relace selhalo, pripojeni bylo ukonceno"},
};

// What the client prints for a code it has no text for.
const QString UnknownText = QStringLiteral("unknown ISC error ");

// A code from the vector with the arguments that came after it, in their order.
struct Entry {
    std::intptr_t code;
    QStringList arguments;
};

QList<Entry> entries(const std::intptr_t* status) {
    QList<Entry> out;
    // Each item is a tag with its value in the next slot, and the walk ends at isc_arg_end; a null
    // vector gives no entries. Arguments seen before the first code have no entry to join and are
    // dropped, and an SQLSTATE is skipped.
    for (const std::intptr_t* p = status; p && *p != isc_arg_end;) {
        switch (*p) {
        case isc_arg_gds:
        case isc_arg_warning:
            out.append(Entry{p[1], {}});
            p += 2;
            break;
        // The status vector carries its texts as pointers stored in its
        // integers: that is Firebird's own format, not a cast of ours to avoid.
        case isc_arg_string:
        case isc_arg_interpreted:
        case isc_arg_sql_state:
            if (*p != isc_arg_sql_state && !out.isEmpty())
                out.last().arguments << QString::fromUtf8(
                    reinterpret_cast<const char*>(p[1])); // NOLINT(performance-no-int-to-ptr)
            p += 2;
            break;
        // A counted string: p[1] is its length and p[2] the pointer, so it takes three slots.
        case isc_arg_cstring:
            if (!out.isEmpty())
                out.last().arguments << QString::fromUtf8(
                    reinterpret_cast<const char*>(p[2]), // NOLINT(performance-no-int-to-ptr)
                    static_cast<qsizetype>(p[1]));
            p += 3;
            break;
        case isc_arg_number:
            if (!out.isEmpty())
                out.last().arguments << QString::number(p[1]);
            p += 2;
            break;
        default:
            p += 2; // an operating system's error number and the like
            break;
        }
    }
    return out;
}

} // namespace

QString newerServerErrorMeaning(std::intptr_t code) {
    for (const Meaning& m : Meanings)
        if (m.code == code)
            return QString::fromLatin1(m.text);
    return {};
}

QString withNewerServerErrors(const std::intptr_t* status, const QString& formatted) {
    QString text = formatted;
    // For {isc_arg_gds, N, isc_arg_number, 30, isc_arg_end} the one entry is N with the argument
    // "30". Only the first remaining occurrence of a code's text is replaced, so two entries with
    // the same code replace two occurrences in turn.
    for (const Entry& entry : entries(status)) {
        const QString unknown = UnknownText + QString::number(entry.code);
        const qsizetype at = text.indexOf(unknown);
        if (at < 0)
            continue;
        // Followed by a digit, it is another code that begins with this one.
        if (at + unknown.size() < text.size() && text.at(at + unknown.size()).isDigit())
            continue;
        // With a known meaning and that argument the result reads "Server ohlasil chybu N, pro
        // kterou klientska knihovna Firebirdu nema text: <meaning> (server uvedl: 30)." in place
        // of the client's words.
        QString sentence = QStringLiteral("Server ohlasil chybu %1, pro kterou klientska "
                                          "knihovna Firebirdu nema text")
                               .arg(entry.code);
        const QString meaning = newerServerErrorMeaning(entry.code);
        if (!meaning.isEmpty())
            sentence += QStringLiteral(": ") + meaning;
        if (!entry.arguments.isEmpty())
            sentence += QStringLiteral(" (server uvedl: ") +
                        entry.arguments.join(QStringLiteral(", ")) + QLatin1Char(')');
        text.replace(at, unknown.size(), sentence + QLatin1Char('.'));
    }
    return text;
}
