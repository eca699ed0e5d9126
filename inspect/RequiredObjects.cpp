/*
 * Lists the hotel application's tables, columns, procedures, functions, generators and role that
 * the update relies on, and checks each against the Firebird system tables. requiredObjects()
 * expands the static lists below into one flat list. checkRequiredObjects() reads the existing
 * names of each kind once into sets, marks each listed object present or absent, and drops the
 * columns of absent tables. missingObjects() then keeps only the absent ones, and the two name
 * methods give the forms the JSON and text reports use.
 */
#include "inspect/RequiredObjects.h"

#include "db/ReadOnlyQueries.h"
#include "inspect/ScriptObjects.h"

#include <QSet>

#include <iterator>

namespace {

// One table and its needed columns, given as one space-separated string that requiredObjects()
// splits; an empty string yields the table entry alone.
struct TableColumns {
    const char* table;
    const char* columns;
};

// Columns that the steps' statements, the step-7 query, the server scripts
// and the stock update name.
const TableColumns Tables[] = {
    {"POS_TAXES", "PERCENTAGE"},
    {"FBS_VAT", "ID_VAT VAT_RATE"},
    {"CISSLUZ", "CISLOSLUZBY DPH TYPSLUZBY KODRASTRU POCETOSOB LOPTION"},
    {"VLH_KONFIG", "ITEM HODNOTACZ"},
    {"VLH_BU", "REC_NUM BU_TYPE"},
    {"REC_MM_KLIENT", "CISLOKLIENTA CISLOPOKLADNY JMENOKLIENTA TYPKLIENTA"},
    {"REC_MM_REZERVACE",
     "CISLOREZERVACE CISLOSKUPINY CISLOPOBYTU STATUS DATUMPRIJEZD DATUMODJEZD TYPPOKOJE "
     "CISLOPOKOJE MOBILNI POCETOSOB OPTIONS JMENOSKUPINY SEZNAMHOSTU INFO CENA CENAUBYT MENA "
     "PRIORITA CISLOCENIKU CENADLE REFRESH CASPRIJEZDU CASODJEZDU VYBAVENIPOKOJE CISLOPOKLADNY "
     "NAVAZUJE PREDCHAZI CENACIZ KURZ REC_DUZP PUVTYP SKUTTYP STUTUR LINKCISLOPOKOJE POCETOSOBUK "
     "VYBSLUZ POHLAVI EXTERNALID D1 D2 D3"},
    {"REC_MM_REZDET",
     "ID CISLOREZERVACE DATUMOD DATUMDO KODRASTRU TYPSLUZBY LINK POCETPERIOD POCETOSOB POCET "
     "CISLOSLUZBY CENA MENA CISLOKLIENTA LOPTION NAZEV DPH CENACIZ KURZ CENAMAS KURZMAS MENAMAS "
     "REC_DUZP MARKOVANODO"},
    {"REC_MM_ROOMINGLIST", "ID CISLOREZERVACE CISLOKLIENTA LUZKO TRIDAKLIENTA CENIK"},
    {"REC_CHECKHEAD",
     "CISLOUCTU CISLOKLIENTA STATUS MENA REC_DUZP DATUM_POSLOPER DATUM_UZAVRENI CISLOPOKLADNYUZ"},
    {"REC_CHECKDTL",
     "ID CISLOUCTU CISLOSLUZBY CISLOPOKLADNY DPH KODRASTRU SYSINFO TRZBA TRZBAGAR MENA"},
    {"REC_POKLDENIK",
     "ID CISLOPOKLADNY PORADI STATUS DATUMOPERACE MENA TYPFIN CISLOSLUZBY KODOPERACE CISLOUCTU "
     "CASTKA CASTKACIZI USR RASTR DATUMPRVNIOPERACE SYSINFO INFO CISLOPOKLADNYPRVNI"},
    {"TMP_SEM_TABLESYNCH", "SEMAPHORE_NAME"},
    {"FBS_STOCK_ITM", "ID_VAT"},
    {"FBS_PROD_LISTS", "ID_VOUCHER STO_DATE"},
    {"FBS_PROD_LIST_ITM", "ID_VOUCHER VAT"},
    {"FBS_PROD_LIST_ITM_R", "ID_VOUCHER VAT"},
    {"FBS_PROD_LISTS_R", "ID_VOUCHER VAT"},
    {"FBS_PROD_PROCS", "ID_PRODUCTION_PROC PROC_TYPE"},
    {"FBS_PROD_PROCS_R", "ID_PRODUCTION_PROC VAT"},
    {"FBS_PROD_ITEMS_R", "ID_PRODUCTION_PROC VAT"},
};

const char* const Procedures[] = {
    "REC_MM_MARKUJUBYTOVANIKLIENTA",
    "REC_CHECKDTLINSERT2",
    "REC_ZUSTATEKUCTU",
    "REC_ZUSTATEKUCTUG",
    "REC_PREVEDNAKORUNY",
    "REC_PREVEDNAMENUTK",
    "REC_KURZOVYROZDIL",
    "REC_ZMENDUZP",
    "REC_NAJDIUCETKLIENTA",
    "VLH_GENERAL_GRANT",
};
const char* const Functions[] = {"UDF_ABS", "UDF_RIGHT", "UDF_SUBSTRINGLONG", "UDF_POSLONG",
                                 "UDF_LRTRIM"};
const char* const Generators[] = {"REC_MM_REZERVACE", "REC_MM_REZERVACEPOBYT", "REC_MM_REZDET",
                                  "REC_MM_ROOMINGLIST_GEN", "REC_POKLDENIK"};

// Collects the first column of every row. The names are trimmed in the queries because the system
// tables pad them with blanks, and a padded name would never match. A row without columns adds an
// empty string.
QSet<QString> names(ReadOnlyQueries& queries, const char* sql) {
    QSet<QString> out;
    for (const QStringList& row : queries.rows(QString::fromLatin1(sql)))
        out.insert(row.value(0));
    return out;
}

} // namespace

QString RequiredObject::displayName() const {
    // The "TABLE.COLUMN" form is also the key checkRequiredObjects looks a column up by, since the
    // column query builds the same joined name.
    return kind == Kind::Column ? table + QLatin1Char('.') + name : name;
}

QString RequiredObject::describedName() const {
    // In the order of Kind.
    static const char* const Kinds[] = {"tabulka", "sloupec",   "procedura",
                                        "funkce",  "generátor", "role"};
    // Ties the array to the enum: a kind added after Role without its word here stops the build
    // instead of indexing past the array.
    static_assert(std::size(Kinds) == std::size_t(Kind::Role) + 1);
    return QString::fromUtf8(Kinds[std::size_t(kind)]) + QLatin1Char(' ') + displayName();
}

QList<RequiredObject> requiredObjects() {
    using Kind = RequiredObject::Kind;
    QList<RequiredObject> out;
    // Each table comes first, then its columns in the order written; Qt::SkipEmptyParts keeps a
    // double or trailing space from adding an empty column.
    for (const TableColumns& t : Tables) {
        const QString table = QString::fromLatin1(t.table);
        out << RequiredObject{Kind::Table, table, QString()};
        for (const QString& column :
             QString::fromLatin1(t.columns).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            out << RequiredObject{Kind::Column, column, table};
    }
    for (const char* p : Procedures)
        out << RequiredObject{Kind::Procedure, QString::fromLatin1(p), QString()};
    for (const char* f : Functions)
        out << RequiredObject{Kind::Function, QString::fromLatin1(f), QString()};
    for (const char* g : Generators)
        out << RequiredObject{Kind::Generator, QString::fromLatin1(g), QString()};
    out << RequiredObject{Kind::Role, ApplicationRole, QString()};
    return out;
}

QList<RequiredObject> checkRequiredObjects(ReadOnlyQueries& queries) {
    using Kind = RequiredObject::Kind;
    // Views are left out because their RDB$VIEW_BLR is set, so a view bearing a required table's
    // name still counts as missing.
    const QSet<QString> tables = names(
        queries, "select trim(RDB$RELATION_NAME) from RDB$RELATIONS where RDB$VIEW_BLR is null");
    const QSet<QString> columns =
        names(queries, "select trim(RDB$RELATION_NAME) || '.' || trim(RDB$FIELD_NAME) "
                       "from RDB$RELATION_FIELDS");
    // Procedures and functions inside packages are excluded; only standalone ones with the name
    // count.
    const QSet<QString> procedures =
        names(queries, "select trim(RDB$PROCEDURE_NAME) from RDB$PROCEDURES "
                       "where RDB$PACKAGE_NAME is null");
    const QSet<QString> functions = names(queries, "select trim(RDB$FUNCTION_NAME) from "
                                                   "RDB$FUNCTIONS where RDB$PACKAGE_NAME is null");
    const QSet<QString> generators =
        names(queries, "select trim(RDB$GENERATOR_NAME) from RDB$GENERATORS");
    const QSet<QString> roles = names(queries, "select trim(RDB$ROLE_NAME) from RDB$ROLES");

    QList<RequiredObject> checked;
    // object is a copy, so setting present changes only the entry appended to checked.
    for (RequiredObject object : requiredObjects()) {
        switch (object.kind) {
        case Kind::Table:
            object.present = tables.contains(object.name);
            break;
        case Kind::Column:
            // A column of a missing table is not appended at all. The table's own entry already
            // reports it, and otherwise every one of its columns would be listed too.
            if (!tables.contains(object.table))
                continue;
            // For example, PERCENTAGE of POS_TAXES is looked up as "POS_TAXES.PERCENTAGE".
            // Matching is exact and case-sensitive, so the upper-case names above must equal the
            // stored ones.
            object.present = columns.contains(object.displayName());
            break;
        case Kind::Procedure:
            object.present = procedures.contains(object.name);
            break;
        case Kind::Function:
            object.present = functions.contains(object.name);
            break;
        case Kind::Generator:
            object.present = generators.contains(object.name);
            break;
        case Kind::Role:
            object.present = roles.contains(object.name);
            break;
        }
        checked << object;
    }
    return checked;
}

// Keeps the order of checked; an empty or all-present list gives an empty result.
QList<RequiredObject> missingObjects(const QList<RequiredObject>& checked) {
    QList<RequiredObject> out;
    for (const RequiredObject& object : checked)
        if (!object.present)
            out << object;
    return out;
}
