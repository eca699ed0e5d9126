// A backup's counts file names the backup (size, SHA-256) and the database
// it was taken of. A restore refuses a backup that changed since, a counts
// file that cannot be trusted to be one, and puts nothing in place of a
// database the backup is not of; when only the counts file disagrees with
// a backup proven unchanged, the message blames the counts file.

#include "CheckFixture.h"
#include "backup/BackupCounts.h"
#include "inspect/DatabaseIdentity.h"

#include "db/Database.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

DatabaseIdentity identityOf(const QString& path) {
    Database database(localDatabase(path));
    database.open();
    return readDatabaseIdentity(database.attachment());
}

class BackupIdentity : public CheckTest {
  protected:
    QString backupFile() const { return dir_.filePath(QStringLiteral("hotel.fbk")); }
    QString countsFile() const { return backupFile() + QStringLiteral(".pocty"); }
    void backUp(const QString& file) {
        const CheckRun run = check({QStringLiteral("backup"), file, QStringLiteral("--json")});
        ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
        report_ = run.json();
    }
    QStringList databases() const {
        return QDir(dir_.path()).entryList({QStringLiteral("*.fdb")}, QDir::Files);
    }
    QJsonObject report_;
};

TEST_F(BackupIdentity, TheCountsFileNamesTheBackupAndItsDatabase) {
    ASSERT_NO_FATAL_FAILURE(backUp(backupFile()));
    const QJsonObject counts = QJsonDocument::fromJson(bytesOf(countsFile())).object();
    const QJsonObject backup = counts.value(QStringLiteral("backup")).toObject();
    EXPECT_EQ(backup.value(QStringLiteral("name")).toString(), QStringLiteral("hotel.fbk"));
    EXPECT_EQ(backup.value(QStringLiteral("size")).toInteger(), QFileInfo(backupFile()).size());
    QString why;
    const std::optional<FileDigest> digest = digestOf(backupFile(), &why);
    ASSERT_TRUE(digest) << why.toStdString();
    EXPECT_EQ(backup.value(QStringLiteral("sha256")).toString(), digest->sha256);
    EXPECT_EQ(report_.value(QStringLiteral("sha256")).toString(), digest->sha256);
    const QJsonObject source = counts.value(QStringLiteral("source")).toObject();
    EXPECT_EQ(source.value(QStringLiteral("file")).toString(),
              QFileInfo(dbPath()).canonicalFilePath());
    EXPECT_EQ(source, report_.value(QStringLiteral("database_identity")).toObject());
}

// One bit flipped anywhere in the backup, its counts file unchanged: the
// restore refuses before it restores anything, and says the backup changed.
TEST_F(BackupIdentity, AFlippedBitAnywhereIsRefusedBeforeTheRestore) {
    ASSERT_NO_FATAL_FAILURE(backUp(backupFile()));
    const QByteArray whole = bytesOf(backupFile());
    ASSERT_GT(whole.size(), 10000);
    for (const qsizetype offset : {qsizetype(0), qsizetype(17), whole.size() / 7, whole.size() / 3,
                                   whole.size() / 2, whole.size() * 4 / 5, whole.size() - 1}) {
        QByteArray flipped = whole;
        flipped[offset] = char(flipped[offset] ^ 0x10);
        ASSERT_NO_FATAL_FAILURE(write(backupFile(), flipped));
        const CheckRun run = check({QStringLiteral("restore"), backupFile()});
        EXPECT_EQ(run.exitCode, 2) << offset << run.out.toStdString();
        EXPECT_TRUE(run.err.contains(
            QStringLiteral("Záloha %1 se od zálohování změnila: je stejně velká (%2 bajtů), ale "
                           "má jiný otisk SHA-256")
                .arg(backupFile())
                .arg(whole.size())))
            << offset << ": " << run.err.toStdString();
        EXPECT_FALSE(run.out.contains(QStringLiteral("Nasazení")));
        EXPECT_EQ(databases(), QStringList{QStringLiteral("test.fdb")}) << offset;
    }
    // Cut short by a byte: the size says it.
    ASSERT_NO_FATAL_FAILURE(write(backupFile(), whole.left(whole.size() - 1)));
    const CheckRun run = check({QStringLiteral("restore"), backupFile()});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains(
        QStringLiteral("má %1 bajtů místo %2").arg(whole.size() - 1).arg(whole.size())))
        << run.err.toStdString();
}

// The counts file of another backup beside this one: the message says the
// two do not belong together, naming the backup the counts were made for.
TEST_F(BackupIdentity, TheCountsOfAnotherBackupAreRefused) {
    const QString other = dir_.filePath(QStringLiteral("other.fbk"));
    ASSERT_NO_FATAL_FAILURE(backUp(backupFile()));
    // Another backup of other content: two backups of one database in one
    // second are byte for byte the same, and then either's counts fit.
    execOutside(QStringLiteral("create table MADE_BETWEEN (A integer)"));
    ASSERT_NO_FATAL_FAILURE(backUp(other));
    ASSERT_TRUE(QFile::remove(countsFile()));
    ASSERT_TRUE(QFile::copy(other + QStringLiteral(".pocty"), countsFile()));
    const CheckRun run = check({QStringLiteral("restore"), backupFile()});
    EXPECT_EQ(run.exitCode, 2) << run.out.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("nesouhlasí se svými počty %1").arg(countsFile())))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("Počty byly zapsány k záloze other.fbk")))
        << run.err.toStdString();
    EXPECT_EQ(databases(), QStringList{QStringLiteral("test.fdb")});
}

// Hotel A's backup restored from hotel B's folder: both hotels come from one
// database file (same creation time and page size), and only the file tells
// them apart. The restore gives a database but no commands to put it in
// B's place, says why and names the option that prints them anyway.
TEST_F(BackupIdentity, AnotherHotelsBackupGetsNoDeploymentCommands) {
    ASSERT_NO_FATAL_FAILURE(backUp(backupFile()));
    QTemporaryDir hotelB;
    const QString databaseB = hotelB.filePath(QStringLiteral("hotel-b.fdb"));
    QString why;
    ASSERT_TRUE(copyHotelDatabase(databaseB, true, &why)) << why.toStdString();
    pointAliasAt(hotelB.path(), databaseB);
    const DatabaseIdentity b = identityOf(databaseB);

    const QString restored = hotelB.filePath(QStringLiteral("restored.fdb"));
    const CheckRun run =
        runCheck(hotelB.path(), {QStringLiteral("restore"), backupFile(), restored});
    EXPECT_EQ(run.exitCode, 1) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(restored));
    EXPECT_FALSE(run.out.contains(QStringLiteral("Nasazení"))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("program je připojen k databázi ")))
        << run.out.toStdString();
    EXPECT_TRUE(
        run.out.contains(QFileInfo(databaseB).canonicalFilePath() + QStringLiteral(" (vytvořená ")))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("liší se: soubor."))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("s přepínačem --other-database")))
        << run.out.toStdString();

    const CheckRun json = runCheck(hotelB.path(), {QStringLiteral("restore"), backupFile(),
                                                   hotelB.filePath(QStringLiteral("r2.fdb")),
                                                   QStringLiteral("--json")});
    EXPECT_EQ(json.exitCode, 1);
    const QJsonObject report = json.json();
    EXPECT_FALSE(report.value(QStringLiteral("ok")).toBool(true));
    EXPECT_EQ(report.value(QStringLiteral("placement")).toString(), QString());
    EXPECT_TRUE(report.value(QStringLiteral("placement_withheld"))
                    .toString()
                    .contains(QStringLiteral("--other-database")));
    EXPECT_NE(report.value(QStringLiteral("source")).toObject(),
              report.value(QStringLiteral("database")).toObject());

    const CheckRun anyway = runCheck(hotelB.path(), {QStringLiteral("restore"), backupFile(),
                                                     hotelB.filePath(QStringLiteral("r3.fdb")),
                                                     QStringLiteral("--other-database")});
    EXPECT_EQ(anyway.exitCode, 0) << anyway.out.toStdString() << anyway.err.toStdString();
    EXPECT_TRUE(anyway.out.contains(QStringLiteral("Nasazení"))) << anyway.out.toStdString();
    // B is still the same database: nothing was put in its place.
    EXPECT_TRUE(identityOf(databaseB).sameFile(b));
}

// The counts file edited to claim fewer rows: the backup is proven unchanged
// by its size and SHA-256, and the restore gave back what it said, so the
// message blames the counts file, not the backup.
TEST_F(BackupIdentity, ACountsFileThatDoesNotMatchWhatCameBackIsBlamed) {
    ASSERT_NO_FATAL_FAILURE(backUp(backupFile()));
    QJsonObject counts = QJsonDocument::fromJson(bytesOf(countsFile())).object();
    QJsonObject tables = counts.value(QStringLiteral("tables")).toObject();
    ASSERT_GT(tables.value(QStringLiteral("CISSLUZ")).toInteger(), 0);
    tables.insert(QStringLiteral("CISSLUZ"),
                  tables.value(QStringLiteral("CISSLUZ")).toInteger() - 1);
    counts.insert(QStringLiteral("tables"), tables);
    ASSERT_NO_FATAL_FAILURE(write(countsFile(), QJsonDocument(counts).toJson()));

    const CheckRun run = check({QStringLiteral("restore"), backupFile()});
    EXPECT_EQ(run.exitCode, 2) << run.out.toStdString();
    EXPECT_TRUE(run.err.contains(
        QStringLiteral("Počty řádků %1 nesouhlasí s tím, co obnova vrátila, ačkoli záloha %2 je "
                       "beze změny")
            .arg(countsFile(), backupFile())))
        << run.err.toStdString();
    EXPECT_FALSE(run.err.contains(QStringLiteral("neúplná nebo poškozená")));
    EXPECT_FALSE(run.out.contains(QStringLiteral("Nasazení")));
    EXPECT_EQ(databases(), QStringList{QStringLiteral("test.fdb")});
}

// Counts files that are no record of counts: a FIFO (never waited on), a
// link to /dev/zero (never read to the end), a link at all, a file too
// large, numbers that are not whole. Each is refused at once, exit code 2,
// and nothing is restored.
struct HostileCounts {
    const char* name;
    const char* expected; // part of the message
};

class HostileCountsFile : public BackupIdentity,
                          public ::testing::WithParamInterface<HostileCounts> {};

TEST_P(HostileCountsFile, IsRefusedAtOnce) {
    ASSERT_NO_FATAL_FAILURE(backUp(backupFile()));
    const std::string kind = GetParam().name;
    const QByteArray counts = bytesOf(countsFile());
    ASSERT_TRUE(QFile::remove(countsFile()));
    const QByteArray name = QFile::encodeName(countsFile());
    if (kind == "Fifo") {
        ASSERT_EQ(::mkfifo(name.constData(), 0600), 0);
    } else if (kind == "LinkToDevZero") {
        ASSERT_EQ(::symlink("/dev/zero", name.constData()), 0);
    } else if (kind == "LinkToTheRealCounts") {
        const QString real = dir_.filePath(QStringLiteral("real.pocty"));
        ASSERT_NO_FATAL_FAILURE(write(real, counts));
        ASSERT_EQ(::symlink(QFile::encodeName(real).constData(), name.constData()), 0);
    } else if (kind == "TooLarge") {
        ASSERT_NO_FATAL_FAILURE(write(countsFile(), counts + QByteArray(MaxCountsFileSize, ' ')));
    } else {
        QJsonObject json = QJsonDocument::fromJson(counts).object();
        QJsonObject tables = json.value(QStringLiteral("tables")).toObject();
        tables.insert(QStringLiteral("CISSLUZ"), kind == "Fraction" ? 0.4
                                                 : kind == "Huge"   ? 1e300
                                                                    : -1.0);
        json.insert(QStringLiteral("tables"), tables);
        ASSERT_NO_FATAL_FAILURE(write(countsFile(), QJsonDocument(json).toJson()));
    }
    const CheckRun run = check({QStringLiteral("restore"), backupFile()});
    EXPECT_EQ(run.exitCode, 2) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(GetParam().expected))) << run.err.toStdString();
    EXPECT_EQ(databases(), QStringList{QStringLiteral("test.fdb")});
    ::unlink(name.constData());
}

INSTANTIATE_TEST_SUITE_P(
    Restore, HostileCountsFile,
    ::testing::Values(HostileCounts{"Fifo", "nejsou obyčejný soubor"},
                      HostileCounts{"LinkToDevZero", "jsou symbolický odkaz"},
                      HostileCounts{"LinkToTheRealCounts", "jsou symbolický odkaz"},
                      HostileCounts{"TooLarge", "příliš velký"},
                      HostileCounts{"Fraction", "není záznam počtů řádků zálohy"},
                      HostileCounts{"Huge", "není záznam počtů řádků zálohy"},
                      HostileCounts{"Negative", "není záznam počtů řádků zálohy"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
