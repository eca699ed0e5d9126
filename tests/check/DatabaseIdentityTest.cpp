// Which database a file is, as the embedded engine reports it: the same file
// read twice is the same; a copy or a rename keeps its lineage but is another
// file; a restored backup put in the hotel's place is another database
// altogether, though it stands under the same name.

#include "CheckFixture.h"
#include "DatabaseIdentity.h"

#include "Database.h"
#include "EngineError.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>

#include <optional>

namespace {

// Opens the file through a new local attachment, reads its identity from that attachment, and
// closes it when the Database leaves scope, so each call is a separate look at the file.
DatabaseIdentity identityOf(const QString& path) {
    Database database(localDatabase(path));
    database.open();
    return readDatabaseIdentity(database.attachment());
}

// Builds on CheckTest, whose db_ connection, dbPath() and dir_ the tests below use.
class Identity : public CheckTest {};

TEST_F(Identity, NamesTheFileTheServerOpenedAndWhenItWasCreated) {
    // Each test first closes the fixture's own connection, so only identityOf's attachment reads
    // the file.
    db_.close();
    const DatabaseIdentity id = identityOf(dbPath());
    // The reported file is compared with the canonical path, so symlinks and relative parts of
    // dbPath() must not appear in what the engine reports.
    EXPECT_EQ(id.file, QFileInfo(dbPath()).canonicalFilePath());
    EXPECT_FALSE(id.site.isEmpty());
    EXPECT_FALSE(id.fileId.isEmpty());
    // created must be a date and time with exactly four fractional digits. On failure the value is
    // printed.
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{4}$)"))
                    .match(id.created)
                    .hasMatch())
        << id.created.toStdString();
    // Only these four page sizes pass. Any other value is printed on failure.
    EXPECT_TRUE(id.pageSize == 4096 || id.pageSize == 8192 || id.pageSize == 16384 ||
                id.pageSize == 32768)
        << id.pageSize;
    EXPECT_GT(id.nextTransaction, 0);
    // Read twice, the same file; work done in between is not identity.
    execOutside(QStringLiteral("create table MORE_WORK (A integer)"));
    // The connection is closed again after execOutside, so the second read sees the committed
    // table through a fresh attachment.
    db_.close();
    const DatabaseIdentity again = identityOf(dbPath());
    // The transaction counter moved forward, yet the checks below still pass, so sameFile,
    // equality and identityDifference do not compare nextTransaction.
    EXPECT_GT(again.nextTransaction, id.nextTransaction);
    EXPECT_TRUE(again.sameFile(id));
    EXPECT_EQ(again, id);
    // An empty string from identityDifference means nothing that counts differs.
    EXPECT_EQ(identityDifference(again, id), QString());
}

TEST_F(Identity, ACopyOrARenameKeepsTheLineageButIsAnotherFile) {
    db_.close();
    const DatabaseIdentity original = identityOf(dbPath());
    const QString copy = dir_.filePath(QStringLiteral("copy.fdb"));
    // QFile::copy fails when the target already exists, so this assertion also catches a leftover
    // copy.fdb.
    ASSERT_TRUE(QFile::copy(dbPath(), copy));
    const DatabaseIdentity copied = identityOf(copy);
    EXPECT_TRUE(copied.sameLineage(original));
    EXPECT_FALSE(copied.sameFile(original));
    // The copied bytes still give a different fileId. The difference text names only the file, so
    // the lineage fields still agree.
    EXPECT_NE(copied.fileId, original.fileId);
    EXPECT_EQ(identityDifference(copied, original), QStringLiteral("soubor"));

    // The copy moved over the original's name: same name and lineage, but
    // not the file an earlier look saw.
    ASSERT_EQ(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(dbPath()).constData()),
              0);
    // After the rename the path is the original's, so file matches; only sameFile and the
    // difference text show the swap.
    const DatabaseIdentity swapped = identityOf(dbPath());
    EXPECT_EQ(swapped.file, original.file);
    EXPECT_TRUE(swapped.sameLineage(original));
    EXPECT_FALSE(swapped.sameFile(original));
    EXPECT_EQ(identityDifference(swapped, original),
              QStringLiteral("jiný soubor pod stejným jménem"));
}

TEST_F(Identity, ARestoredBackupPutInPlaceIsAnotherDatabase) {
    db_.close();
    const DatabaseIdentity original = identityOf(dbPath());
    const QString backup = dir_.filePath(QStringLiteral("hotel.fbk"));
    const QString restored = dir_.filePath(QStringLiteral("restored.fdb"));
    // The program under test makes the backup and then restores it into a separate file.
    ASSERT_EQ(check({QStringLiteral("backup"), backup}).exitCode, 0);
    const CheckRun run = check({QStringLiteral("restore"), backup, restored});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    ASSERT_EQ(::rename(QFile::encodeName(restored).constData(),
                       QFile::encodeName(dbPath()).constData()),
              0);
    const DatabaseIdentity swapped = identityOf(dbPath());
    EXPECT_EQ(swapped.file, original.file);
    // Unlike a plain copy, the restored database has another lineage, and the difference text
    // begins with the creation time.
    EXPECT_FALSE(swapped.sameLineage(original));
    EXPECT_FALSE(swapped.sameFile(original));
    EXPECT_NE(swapped, original);
    EXPECT_TRUE(identityDifference(swapped, original).startsWith(QStringLiteral("čas vytvoření")))
        << identityDifference(swapped, original).toStdString();
}

TEST_F(Identity, TextAndJsonGiveTheSameIdentityBack) {
    db_.close();
    DatabaseIdentity id = identityOf(dbPath());
    // Round trips are compared through toJson rather than ==, so nextTransaction, which ==
    // ignores, is checked as well.
    const std::optional<DatabaseIdentity> fromJson = DatabaseIdentity::fromJson(id.toJson());
    ASSERT_TRUE(fromJson);
    EXPECT_EQ(fromJson->toJson(), id.toJson());
    const std::optional<DatabaseIdentity> fromText = DatabaseIdentity::fromText(id.toText());
    ASSERT_TRUE(fromText);
    EXPECT_EQ(fromText->toJson(), id.toJson());

    // A path with blanks, and a Firebird 4 GUID.
    id.file = QStringLiteral("/srv/hotel data/hotel = 1.fdb");
    id.guid = QStringLiteral("{8B5C7C9E-0C3E-4F2B-9A54-7B7D1E2C3A4F}");
    EXPECT_EQ(DatabaseIdentity::fromText(id.toText())->toJson(), id.toJson());
}

// This test needs no database: the identity is built by hand, and fileId and guid are left unset.
TEST(IdentityText, WhatIsNotAnIdentityIsRefused) {
    DatabaseIdentity id;
    id.site = QStringLiteral("host");
    id.file = QStringLiteral("/srv/hotel.fdb");
    id.created = QStringLiteral("2026-12-14T10:00:00.0000");
    id.pageSize = 8192;
    id.nextTransaction = 12;
    const QJsonObject good = id.toJson();
    ASSERT_TRUE(DatabaseIdentity::fromJson(good));
    const struct {
        const char* field;
        QJsonValue value;
    } bad[] = {
        {"page_size", 0.4},          {"page_size", 1e300},  {"page_size", -8192},
        {"page_size", QStringLiteral("8192")}, {"next_transaction", 1.5},
        {"file", QStringLiteral("")}, {"file", 7},          {"created", QJsonValue()},
        {"guid", QJsonArray()},
    };
    // Each case changes one field of an otherwise valid object, so any refusal comes from that
    // field alone.
    for (const auto& c : bad) {
        QJsonObject json = good;
        json.insert(QLatin1String(c.field), c.value);
        EXPECT_FALSE(DatabaseIdentity::fromJson(json)) << c.field;
    }
    // Text is refused when it is empty, when fields are missing, when page_size is a fraction,
    // when page_size comes before created, or when a number has a leading zero.
    for (const char* text : {"", "file=/srv/hotel.fdb",
                             "created=x page_size=0.4 guid=- file_id=- next_transaction=1 site=h "
                             "file=/f",
                             "page_size=8192 created=x guid=- file_id=- next_transaction=1 site=h "
                             "file=/f",
                             "created=x page_size=08192 guid=- file_id=- next_transaction=1 site=h "
                             "file=/f"})
        EXPECT_FALSE(DatabaseIdentity::fromText(QString::fromUtf8(text))) << text;

    // Differences named by what differs.
    DatabaseIdentity other = id;
    other.created = QStringLiteral("2026-12-15T10:00:00.0000");
    other.site = QStringLiteral("elsewhere");
    // With several differences, the names are joined by a comma, creation time before server.
    EXPECT_EQ(identityDifference(id, other), QStringLiteral("čas vytvoření, server"));
    other = id;
    other.guid = QStringLiteral("{A}");
    // A guid on one side only leaves lineage undecided and counts as the same. Two different guids
    // mean different lineages.
    EXPECT_TRUE(other.sameLineage(id)) << "one side without a GUID decides nothing";
    id.guid = QStringLiteral("{B}");
    EXPECT_FALSE(other.sameLineage(id));
}

// A database the server opens read-only is read all the same: the identity
// is one information call, no transaction.
TEST_F(Identity, IsReadFromAReadOnlyDatabase) {
    db_.close();
    const DatabaseIdentity before = identityOf(dbPath());
    // The mode is switched while no attachment is open. sameFile still holds afterwards, so the
    // read-only flag is not part of the file's identity.
    setDatabaseReadOnly(dbPath(), true);
    const DatabaseIdentity readOnly = identityOf(dbPath());
    EXPECT_TRUE(readOnly.sameFile(before));
}

} // namespace
