// Czech text in a hotel database in the Czech code page (WIN1250), and in
// one of the older kind without a character set (NONE) that holds the
// Windows-1250 bytes as they came. The tool attaches with the UTF8 connection
// character set; after a full update run whose step 7 splits the stays and
// closes the accounts at the year boundary, the names, service names and
// group names that the scripts and procedures copied have the very bytes of
// their source, and no text anywhere in the hotel has bytes it did not have
// before. The bytes are read as stored, unconverted.

#include "RunSupport.h"
#include "StoredText.h"
#include "TestDatabase.h"
#include "db/QueryCursor.h"
#include "update/FullUpdateRun.h"
#include "update/StayingGuestStatements.h"
#include "update/StayingGuests.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

enum class Charset { Win1250, None };

using Rows = QList<QList<QByteArray>>;

// Windows-1250 bytes of the sample hotel's Czech text.
const QByteArray Novak = "Nov\xE1k Jan";
const QByteArray NovakGuests = "Nov\xE1k Jan, Nov\xE1kov\xE1 Marie";
const QByteArray NewYearStay = "Silvestrovsk\xFD pobyt";
const QByteArray RegularGuest = "st\xE1l\xFD host";
const QByteArray Muller = "M\xFCller Hans";
const QByteArray Room = "Ubytov\xE1n\xED DBL";
const QByteArray Breakfast = "Sn\xED"
                             "dan\xEC";
const QByteArray CityTax = "M\xECstsk\xFD poplatek";

bool isAscii(const QByteArray& bytes) {
    for (char c : bytes)
        if (static_cast<unsigned char>(c) > 0x7F)
            return false;
    return true;
}

// The distinct texts with a byte above 127, over every text column.
QSet<QByteArray> czechTexts(const QMap<QString, QList<QByteArray>>& texts) {
    QSet<QByteArray> out;
    for (const QList<QByteArray>& values : texts)
        for (const QByteArray& v : values)
            if (!isAscii(v))
                out.insert(v.trimmed());
    return out;
}

int czechValueCount(const QMap<QString, QList<QByteArray>>& texts) {
    int n = 0;
    for (const QList<QByteArray>& values : texts)
        for (const QByteArray& v : values)
            n += isAscii(v) ? 0 : 1;
    return n;
}

class CzechText : public SampleHotelRun, public ::testing::WithParamInterface<Charset> {
  protected:
    void setUpOnHotel() override {
        if (GetParam() == Charset::None) {
            QString why;
            ASSERT_TRUE(copyNoneCharsetHotel(dbPath(), &why)) << why.toStdString();
        }
    }

    Rows stored(const QString& sql) { return storedRows(dbPath(), sql); }
};

TEST_P(CzechText, CopiedTextKeepsItsBytesThroughAFullRunAndStepSeven) {
    const QString charset = GetParam() == Charset::None ? "NONE" : "WIN1250";
    ASSERT_EQ(stored("select trim(rdb$character_set_name) from rdb$database"),
              Rows({{charset.toLatin1()}}));
    const QString groupName =
        "select JmenoSkupiny, SeznamHostu, Info, D1 from REC_MM_REZERVACE where CisloRezervace = ";
    // The sample holds the Windows-1250 bytes in either database.
    ASSERT_EQ(stored(groupName + "20001"), Rows({{Novak, NovakGuests, NewYearStay, RegularGuest}}));
    const auto before = storedTexts(dbPath());

    view.option = StayingGuests::SplitAndClose;
    ASSERT_NO_THROW(runFull());
    const QStringList lines = logLines(logPath());
    EXPECT_EQ(lines.last(), "KONEC          | ");
    EXPECT_TRUE(lines.filter("ENGINE ERROR").isEmpty())
        << lines.filter("ENGINE ERROR").join('\n').toStdString();

    // The stay split: the second part of Novák's stay (the first reservation
    // the split made) carries the group name, guest list and notes, and its
    // detail rows the service names, byte for byte.
    EXPECT_EQ(stored(groupName + "20001"), Rows({{Novak, NovakGuests, NewYearStay, RegularGuest}}));
    EXPECT_EQ(stored(groupName + "20101"), Rows({{Novak, NovakGuests, NewYearStay, RegularGuest}}));
    EXPECT_EQ(stored("select Nazev from REC_MM_REZDET where CisloRezervace = 20101 and Link > 0 "
                     "and CisloSluzby in (2, 3) order by CisloSluzby"),
              Rows({{Breakfast}, {CityTax}}));
    EXPECT_EQ(stored("select Nazev from REC_MM_REZDET where CisloRezervace = 20101 and Link = 0"),
              Rows({{Room}}));
    // Every second part, of every split group, against its first part.
    const Rows parts = stored(
        "select b.CisloRezervace, a.JmenoSkupiny, b.JmenoSkupiny, a.SeznamHostu, b.SeznamHostu "
        "from REC_MM_REZERVACE b join REC_MM_REZERVACE a on a.CisloSkupiny = b.CisloSkupiny "
        "and a.CisloPokoje = b.CisloPokoje and a.DatumOdjezd = '31.12.2012' "
        "where b.DatumPrijezd = '31.12.2012' and b.CisloRezervace > 20100 order by 1");
    ASSERT_GE(parts.size(), 4);
    for (const QList<QByteArray>& p : parts) {
        SCOPED_TRACE(p[0].toStdString());
        EXPECT_EQ(p[2], p[1]);
        EXPECT_EQ(p[4], p[3]);
    }
    EXPECT_TRUE(stored("select b.JmenoSkupiny from REC_MM_REZERVACE b "
                       "where b.CisloSkupiny = 1003 and b.CisloRezervace > 20100")
                    .contains(QList<QByteArray>{Muller}));

    // Closing at the year boundary: the new account bears the client's name
    // as the client record has it, and the rows charged from the stay bear
    // the reservation's service names.
    const Rows newAccount = stored("select h.JmenoKlienta, k.JmenoKlienta from REC_CHECKHEAD h "
                                   "join REC_MM_KLIENT k on k.CisloKlienta = h.CisloKlienta "
                                   "where h.CisloKlienta = 1001 and h.CisloUctu > 5100");
    ASSERT_FALSE(newAccount.isEmpty());
    for (const QList<QByteArray>& a : newAccount)
        EXPECT_EQ(a[0], a[1]);
    EXPECT_EQ(newAccount[0][1], Novak);
    const Rows charged = stored("select distinct d.Nazev from REC_CHECKDTL d "
                                "join REC_CHECKHEAD h on h.CisloUctu = d.CisloUctu "
                                "where h.CisloKlienta = 1001 and d.SysInfo starting with 'UB #R'");
    EXPECT_TRUE(charged.contains(QList<QByteArray>{Room})) << charged.size();
    EXPECT_TRUE(charged.contains(QList<QByteArray>{Breakfast})) << charged.size();

    // Nowhere in the hotel a text with bytes it did not have before (a text
    // read in one code page and written back in another would show here),
    // and the copies are there to be compared.
    const auto after = storedTexts(dbPath());
    const QSet<QByteArray> was = czechTexts(before);
    for (const QByteArray& text : czechTexts(after))
        EXPECT_TRUE(was.contains(text)) << "new bytes: " << text.toHex(' ').toStdString();
    EXPECT_GT(czechValueCount(after), czechValueCount(before));
}

INSTANTIATE_TEST_SUITE_P(HotelCharset, CzechText,
                         ::testing::Values(Charset::Win1250, Charset::None),
                         [](const ::testing::TestParamInfo<Charset>& info) {
                             return std::string(info.param == Charset::None ? "NONE" : "WIN1250");
                         });

} // namespace
