/*
 * Checks the hotel inventory reader from outside. parseInventory turns the raw bytes of an INI
 * file, plus the name to report, into an InventoryParse that holds either an error message or an
 * Inventory of hotels. loadInventory reads a file from disk and also judges its permission bits.
 * Refused inputs are table-driven: each case gives the bytes and a fragment that the Czech message
 * must contain, and that fragment includes the 1-based line number whenever the fault has a line.
 * Other tests cover how [defaults] fills in hotels, how select picks hotels by name, and which
 * characters isValidHotelName accepts.
 */
#include "fleet/Inventory.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// One refused file: name labels the gtest case, file holds the exact bytes given to the parser,
// and messageHas is a UTF-8 fragment that the error must contain.
struct BadInventory {
    const char* name;
    QByteArray file;
    const char* messageHas; // the line and the fault
};

// gtest finds this overload through argument-dependent lookup, so a failing case is reported by
// its label instead of a dump of the struct's bytes.
void PrintTo(const BadInventory& c, std::ostream* os) {
    *os << c.name;
}

class InventoryRefused : public ::testing::TestWithParam<BadInventory> {};

TEST_P(InventoryRefused, NamesTheLine) {
    const BadInventory& c = GetParam();
    const InventoryParse parsed = parseInventory(c.file, QStringLiteral("hotels.ini"));
    EXPECT_TRUE(parsed.error.contains(QString::fromUtf8(c.messageHas)))
        << parsed.error.toStdString();
    // The cases expect every error to start with the name passed to parseInventory, whatever the
    // fault.
    EXPECT_TRUE(parsed.error.startsWith(QStringLiteral("hotels.ini")))
        << parsed.error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InventoryRefused,
    ::testing::Values(
        BadInventory{"hotel twice", "[a]\ndatabase=x\n[b]\ndatabase=y\n[a]\ndatabase=z\n",
                     "řádek 5: hotel a je v souboru podruhé"},
        BadInventory{"hotel twice in another case", "[Praha]\ndatabase=x\n\n[PRAHA]\ndatabase=y\n",
                     "řádek 4: hotel PRAHA je v souboru podruhé"},
        BadInventory{"database in defaults", "[defaults]\nuser=U\ndatabase=x\n[a]\ndatabase=y\n",
                     "řádek 3: [defaults] není hotel"},
        BadInventory{"defaults twice", "[defaults]\n[a]\ndatabase=y\n[Defaults]\n",
                     "řádek 4: sekce [defaults] je v souboru podruhé"},
        BadInventory{"no database", "[a]\ndatabase=x\n[b]\nuser=U\n",
                     "řádek 3: hotel b nemá klíč database"},
        BadInventory{"empty database", "[a]\ndatabase=\n", "řádek 1: hotel a nemá klíč database"},
        BadInventory{"blank in the name", "[a]\ndatabase=x\n[hotel praha]\ndatabase=y\n",
                     "řádek 3: jméno hotelu „hotel praha“"},
        BadInventory{"Czech letter in the name", "[Třeboň]\ndatabase=y\n",
                     "řádek 1: jméno hotelu „Třeboň“"},
        BadInventory{"slash in the name", "[../etc]\ndatabase=y\n", "řádek 1: jméno hotelu"},
        BadInventory{"unknown key", "[a]\ndatabase=x\npasword=p\n",
                     "řádek 3: neznámý klíč „pasword“"},
        BadInventory{"key twice", "[a]\ndatabase=x\nDatabase=y\n",
                     "řádek 3: klíč „Database“ je v sekci [a] podruhé"},
        BadInventory{"no hotel at all", "[defaults]\nuser=U\n", "žádný hotel"},
        BadInventory{"password above the first section",
                     "; silvestr\nuser = IT\npassword = p\n[a]\ndatabase=x\n",
                     "řádek 2: klíč „user“ je nad první sekcí"},
        BadInventory{"unclosed section header", "[defaults]\npassword=p\n[praha\ndatabase=x\n",
                     "řádek 3: hlavička sekce „[praha“ nemá uzavírací „]“"},
        BadInventory{"terminal escape in a name", "[a\x1b[2Jb]\ndatabase=x\n",
                     "řádek 1: jméno hotelu „a [2Jb“"},
        BadInventory{"line end in a key", "[a]\ndatabase=x\nus\x1b]0;er=U\n",
                     "řádek 3: neznámý klíč „us ]0;er“"},
        // One database in two sections, however its string is written.
        BadInventory{"one database twice",
                     "[a]\ndatabase=10.1.0.5:/srv/h.fdb\n[b]\ndatabase=10.1.0.6:/srv/h.fdb\n"
                     "[c]\ndatabase = 10.1.0.5/3050:/srv//h.fdb\n",
                     "řádek 5: hotel c má stejnou databázi jako hotel a (řádek 1)"},
        BadInventory{"one database of this computer, two names",
                     "[praha]\ndatabase=127.0.0.1/3333:/srv/h.fdb\n"
                     "[brno]\ndatabase=localhost/3333:/srv/./h.fdb\n",
                     "řádek 3: hotel brno má stejnou databázi jako hotel praha (řádek 1): "
                     "„localhost/3333:/srv/./h.fdb“ a „127.0.0.1/3333:/srv/h.fdb“"}));

TEST(Inventory, HotelsInOrderWithDefaultsWhereTheyNameNone) {
    // The text uses CRLF line ends, a leading ";" comment, blanks around "=" and an upper-case
    // DATABASE key, and all of these are accepted. praha-1 names only its database and takes user,
    // password and role from [defaults]. Brno_2 sets its own user and password, and both win over
    // the defaults.
    const InventoryParse parsed = parseInventory(
        "; silvestr\r\n[defaults]\r\nuser = IT\r\npassword = tajne\r\nrole=VLW_APP_ROLE\r\n"
        "[praha-1]\r\ndatabase = srv1/3050:hotel\r\n"
        "[Brno_2]\r\nDATABASE=srv2:/data/hotel.fdb\r\nuser=brno\r\npassword=\r\n",
        QStringLiteral("x.ini"));
    ASSERT_TRUE(parsed.error.isEmpty()) << parsed.error.toStdString();
    ASSERT_EQ(parsed.inventory.hotels.size(), 2);
    const InventoryHotel& praha = parsed.inventory.hotels[0];
    EXPECT_EQ(praha.name, "praha-1");
    EXPECT_EQ(praha.database, "srv1/3050:hotel");
    EXPECT_EQ(praha.user, "IT");
    EXPECT_EQ(praha.password, "tajne");
    EXPECT_EQ(praha.role, "VLW_APP_ROLE");
    EXPECT_EQ(praha.line, 6);
    const InventoryHotel& brno = parsed.inventory.hotels[1];
    EXPECT_EQ(brno.name, "Brno_2");
    EXPECT_EQ(brno.user, "brno");
    // Given empty: left out, not the default's.
    EXPECT_EQ(brno.password, "");
    EXPECT_TRUE(parsed.inventory.holdsPassword);
}

TEST(Inventory, WithoutDefaultsValuesStayUnset) {
    const InventoryParse parsed = parseInventory("[a]\ndatabase=x\n", QStringLiteral("x.ini"));
    ASSERT_EQ(parsed.inventory.hotels.size(), 1);
    // Without [defaults], user, password and role are unset, which their boolean test tells apart
    // from an empty string, and holdsPassword stays false.
    EXPECT_FALSE(parsed.inventory.hotels[0].user);
    EXPECT_FALSE(parsed.inventory.hotels[0].password);
    EXPECT_FALSE(parsed.inventory.hotels[0].role);
    EXPECT_FALSE(parsed.inventory.holdsPassword);
}

TEST(Inventory, SelectKeepsTheInventoryOrderAndNamesUnknownHotels) {
    const Inventory inventory =
        parseInventory("[a]\ndatabase=1\n[b]\ndatabase=2\n[c]\ndatabase=3\n", "x").inventory;
    QStringList unknown;
    // Names match without regard to case, so "C" picks hotel c. The result keeps the file's order,
    // a then c, whatever order was asked for. A name that matches no hotel, "zz", is reported in
    // unknown as given, and an empty request selects every hotel.
    const QList<InventoryHotel> chosen = inventory.select({"C", "a", "zz"}, &unknown);
    ASSERT_EQ(chosen.size(), 2);
    EXPECT_EQ(chosen[0].name, "a");
    EXPECT_EQ(chosen[1].name, "c");
    EXPECT_EQ(unknown, QStringList{"zz"});
    EXPECT_EQ(inventory.select({}, &unknown).size(), 3);
}

// fix is the chmod advice that the error must contain, followed by a blank and the file's path; an
// empty string means the file must load.
struct ModeCase {
    const char* name;
    QByteArray file;
    QFile::Permissions mode;
    const char* fix; // empty: accepted
};

void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << c.name;
}

class InventoryFileMode : public ::testing::TestWithParam<ModeCase> {};

// As ssh with a private key: a password that others may read is refused,
// and the message says which chmod helps.
TEST_P(InventoryFileMode, PasswordReadableByOthersIsRefused) {
    const ModeCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath("hotels.ini");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.file);
    file.close();
    ASSERT_TRUE(QFile::setPermissions(path, c.mode));
    const InventoryParse parsed = loadInventory(path);
    // Tests the first character, so the empty fix string selects the accepted branch.
    if (*c.fix) {
        EXPECT_TRUE(parsed.error.contains(QString::fromUtf8(c.fix) + " " + path))
            << parsed.error.toStdString();
        // A refused file yields no hotels even though its text would parse.
        EXPECT_TRUE(parsed.inventory.hotels.isEmpty());
    } else {
        EXPECT_TRUE(parsed.error.isEmpty()) << parsed.error.toStdString();
        EXPECT_EQ(parsed.inventory.hotels.size(), 1);
    }
}

// Read and write for the owner only; every case adds group or other bits to this.
const QFile::Permissions OwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

// Read access for group or others is refused only when the file holds a password, whether in a
// hotel or in [defaults], and the advice is "chmod go-rwx". Write access for group or others is
// refused with or without a password, and the advice is "chmod go-w".
INSTANTIATE_TEST_SUITE_P(
    Cases, InventoryFileMode,
    ::testing::Values(ModeCase{"password, world readable", "[a]\ndatabase=x\npassword=p\n",
                               OwnerOnly | QFile::ReadGroup | QFile::ReadOther, "chmod go-rwx"},
                      ModeCase{"password in defaults, group readable",
                               "[defaults]\npassword=p\n[a]\ndatabase=x\n",
                               OwnerOnly | QFile::ReadGroup, "chmod go-rwx"},
                      ModeCase{"password, owner only", "[a]\ndatabase=x\npassword=p\n", OwnerOnly,
                               ""},
                      ModeCase{"no password, world readable", "[a]\ndatabase=x\nuser=U\n",
                               OwnerOnly | QFile::ReadGroup | QFile::ReadOther, ""},
                      // Whoever may change it chooses where the passwords and the update go.
                      ModeCase{"no password, group writable", "[a]\ndatabase=x\n",
                               OwnerOnly | QFile::ReadGroup | QFile::WriteGroup, "chmod go-w"},
                      ModeCase{"password, world writable only", "[a]\ndatabase=x\npassword=p\n",
                               OwnerOnly | QFile::WriteOther, "chmod go-w"}));

TEST(Inventory, MissingFileIsAnError) {
    EXPECT_FALSE(loadInventory("/nonexistent/hotels.ini").error.isEmpty());
}

// Accepted names are non-empty ASCII letters, digits, "-" and "_". Blanks, slashes, dots, "=",
// non-ASCII letters such as "č" and the empty string are refused.
TEST(HotelName, LettersDigitsDashAndUnderscoreOnly) {
    for (const char* good : {"a", "Hotel-1", "x_Y_9"})
        EXPECT_TRUE(isValidHotelName(QString::fromUtf8(good))) << good;
    for (const char* bad : {"", "a b", "a/b", "..", "č", "a.b", "a=b"})
        EXPECT_FALSE(isValidHotelName(QString::fromUtf8(bad))) << bad;
}

} // namespace
