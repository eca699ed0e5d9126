// A restore is good only when the whole backup came back. Backups cut short
// anywhere, empty, not a backup at all, or whole in their data but missing
// what comes after it, are refused: exit code 2, one Czech message, no
// deployment commands and no restored database left behind, and the
// program never waits for input. One of this program's, with its counts, is
// refused before the restore: its size or SHA-256 is not the counts' one.
// A whole backup, by this program or by gbak, restores row for row.

#include "CheckFixture.h"
#include "TableSnapshot.h"

#include "db/Database.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>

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

TableSnapshot snapshotOf(const QString& path) {
    Database database(localDatabase(path));
    return takeSnapshot(database);
}

class WholeBackup : public CheckTest {
  protected:
    void SetUp() override {
        CheckTest::SetUp();
        // The program as an operator runs it, with the test's aliases.conf
        // beside it.
        ASSERT_TRUE(QFile::copy(QStringLiteral(VLH_CHECK_PROGRAM_DIR "/vlhdph2013-check"),
                                dir_.filePath(QStringLiteral("vlhdph2013-check"))));
    }
    // Standard input stays an open pipe: a program that waited for input
    // would never end, and the run would fail on its time limit.
    CheckRun run(const QStringList& arguments) {
        db_.close();
        return runCheckExecutable(dir_.path(), arguments);
    }
    QString backupFile() const { return dir_.filePath(QStringLiteral("hotel.fbk")); }
    QStringList files(const QString& pattern) const {
        return QDir(dir_.path()).entryList({pattern}, QDir::Files);
    }
    // A backup made with gbak itself, through the embedded engine.
    void gbakBackup(const QString& file) {
        db_.close();
        QProcess gbak;
        gbak.setProcessChannelMode(QProcess::MergedChannels);
        gbak.start(QStringLiteral("gbak"), {QStringLiteral("-b"), QStringLiteral("-user"),
                                            QStringLiteral("SYSDBA"), dbPath(), file});
        ASSERT_TRUE(gbak.waitForFinished(60000));
        ASSERT_EQ(gbak.exitCode(), 0) << gbak.readAll().toStdString();
    }
};

struct DamageCase {
    const char* name;
    bool byGbak;     // the backup made by gbak -b, else by this program's backup
    int keptPercent; // how much of the backup is left; -1: see droppedTail
    // Bytes cut off the end of the backup's content instead (keptPercent
    // -1): a backup ends in zeros that fill its last block, and holds
    // nothing there.
    int droppedTail;
    const char* bytes;
    bool alsoJson; // the same refusal asked for as JSON too
};

class DamagedBackup : public WholeBackup, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedBackup, IsRefusedAndLeavesNothingToUse) {
    const DamageCase& c = GetParam();
    const QString damaged = dir_.filePath(QStringLiteral("damaged.fbk"));
    if (c.bytes != nullptr) {
        write(damaged, QByteArray(c.bytes));
    } else {
        if (c.byGbak) {
            ASSERT_NO_FATAL_FAILURE(gbakBackup(backupFile()));
        } else {
            const CheckRun backup = run({QStringLiteral("backup"), backupFile()});
            ASSERT_EQ(backup.exitCode, 0) << backup.out.toStdString() << backup.err.toStdString();
            // The counts travel with the copy, as an operator copies both.
            ASSERT_TRUE(QFile::copy(backupFile() + QStringLiteral(".pocty"),
                                    damaged + QStringLiteral(".pocty")));
        }
        const QByteArray whole = bytesOf(backupFile());
        ASSERT_GT(whole.size(), 10000);
        qsizetype content = whole.size();
        while (content > 0 && whole.at(content - 1) == '\0')
            --content;
        write(damaged, c.keptPercent >= 0 ? whole.left(whole.size() * c.keptPercent / 100)
                                          : whole.left(content - c.droppedTail));
    }
    const QString restored = dir_.filePath(QStringLiteral("damaged-obnova.fdb"));

    // With its counts (renamed with it), the damaged copy does not match them.
    const bool withCounts = !c.byGbak && c.bytes == nullptr;
    const QString refusal = withCounts ? QStringLiteral("vlhdph2013-check: Záloha %1 nesouhlasí "
                                                        "se svými počty")
                                       : QStringLiteral("vlhdph2013-check: Záloha %1 je neúplná "
                                                        "nebo poškozená a nesmí se použít;");
    const CheckRun text = run({QStringLiteral("restore"), damaged});
    EXPECT_EQ(text.exitCode, 2) << text.out.toStdString() << text.err.toStdString();
    EXPECT_TRUE(text.err.startsWith(refusal.arg(damaged))) << text.err.toStdString();
    EXPECT_EQ(text.err.count(QLatin1Char('\n')), 1) << text.err.toStdString();
    EXPECT_FALSE(text.out.contains(QStringLiteral("Nasazení"))) << text.out.toStdString();
    EXPECT_FALSE(text.out.contains(QStringLiteral("Výsledek"))) << text.out.toStdString();
    // The engine's English question for another volume reaches no one.
    EXPECT_FALSE(text.out.contains(QStringLiteral("Press return"))) << text.out.toStdString();
    EXPECT_FALSE(QFileInfo::exists(restored));
    EXPECT_EQ(files(QStringLiteral("*.fdb")), QStringList{QStringLiteral("test.fdb")});

    if (!c.alsoJson)
        return;
    const CheckRun json = run({QStringLiteral("restore"), damaged, QStringLiteral("--json")});
    EXPECT_EQ(json.exitCode, 2);
    const QJsonObject report = json.json();
    EXPECT_FALSE(report.value(QStringLiteral("ok")).toBool(true));
    EXPECT_TRUE(report.value(QStringLiteral("error"))
                    .toString()
                    .contains(withCounts ? QStringLiteral("nesouhlasí se svými počty")
                                         : QStringLiteral("je neúplná nebo poškozená")));
    EXPECT_EQ(report.value(QStringLiteral("left_behind")).toArray(), QJsonArray());
    EXPECT_FALSE(QFileInfo::exists(restored));
}

INSTANTIATE_TEST_SUITE_P(
    Restore, DamagedBackup,
    ::testing::Values(DamageCase{"CutAt1Percent", false, 1, 0, nullptr, false},
                      DamageCase{"CutAt10Percent", false, 10, 0, nullptr, false},
                      DamageCase{"CutAt50Percent", false, 50, 0, nullptr, true},
                      DamageCase{"CutAt90Percent", false, 90, 0, nullptr, false},
                      DamageCase{"CutAt99Percent", false, 99, 0, nullptr, false},
                      // Every row is there; what the backup holds after its
                      // data (grants, roles, constraints' names, its end)
                      // is not.
                      DamageCase{"DataCompleteLaterPartsMissing", false, -1, 300, nullptr, true},
                      DamageCase{"GbakFileWithoutItsEnd", true, -1, 1, nullptr, false},
                      DamageCase{"GbakFileCutAt50Percent", true, 50, 0, nullptr, false},
                      DamageCase{"GbakFileCutAt99Percent", true, 99, 0, nullptr, false},
                      DamageCase{"Empty", false, -1, 0, "", true},
                      DamageCase{"NotABackup", false, -1, 0,
                                 "Hotel Velmora, seznam pokoju: 101, 102, 103, 104, 105.\n",
                                 false}),
    [](const auto& info) { return std::string(info.param.name); });

// A backup by gbak carries no counts of its own: the restore still checks it
// as well as it can and says which check it got.
TEST_F(WholeBackup, AGbakBackupRestoresRowForRowAndSaysWhichCheckItGot) {
    const TableSnapshot original = snapshotOf(dbPath());
    ASSERT_NO_FATAL_FAILURE(gbakBackup(backupFile()));
    const QString restored = dir_.filePath(QStringLiteral("restored.fdb"));
    const CheckRun json =
        run({QStringLiteral("restore"), backupFile(), restored, QStringLiteral("--json")});
    // Restored and checked; not shown to be of this database (exit code 1).
    ASSERT_EQ(json.exitCode, 1) << json.out.toStdString() << json.err.toStdString();
    EXPECT_EQ(json.json().value(QStringLiteral("check")).toString(),
              QStringLiteral("restore_output"));
    EXPECT_TRUE(json.json().value(QStringLiteral("findings")).toArray().isEmpty());
    EXPECT_TRUE(json.json().value(QStringLiteral("counts_file")).isNull());
    const TableSnapshot back = snapshotOf(restored);
    EXPECT_EQ(back.keys(), original.keys());
    for (const RowChange& change : diffSnapshots(original, back))
        ADD_FAILURE() << change.describe(back.value(change.table)).toStdString();

    // Nothing says which database it is of: no commands to put it in
    // place, unless asked for.
    const CheckRun text = run({QStringLiteral("restore"), backupFile()});
    ASSERT_EQ(text.exitCode, 1) << text.out.toStdString() << text.err.toStdString();
    EXPECT_TRUE(text.out.contains(QStringLiteral("Kontrola: jen s tím, co obnova uvedla")))
        << text.out.toStdString();
    EXPECT_TRUE(text.out.contains(QStringLiteral("nelze poznat, ze které databáze je")))
        << text.out.toStdString();
    EXPECT_FALSE(text.out.contains(QStringLiteral("Nasazení obnovené databáze")));
    const CheckRun anyway =
        run({QStringLiteral("restore"), backupFile(), dir_.filePath(QStringLiteral("second.fdb")),
             QStringLiteral("--other-database")});
    ASSERT_EQ(anyway.exitCode, 0) << anyway.out.toStdString() << anyway.err.toStdString();
    EXPECT_TRUE(anyway.out.contains(QStringLiteral("Nasazení obnovené databáze")));
}

// Counts that do not match the restored database (here: one table's count
// made larger) refuse the restore, whatever the restore said itself; the
// backup is the one the counts name, so the counts are blamed.
TEST_F(WholeBackup, CountsThatDoNotMatchRefuseTheRestore) {
    const CheckRun backup = run({QStringLiteral("backup"), backupFile()});
    ASSERT_EQ(backup.exitCode, 0) << backup.err.toStdString();
    const QString countsFile = backupFile() + QStringLiteral(".pocty");
    QByteArray counts = bytesOf(countsFile);
    const qsizetype at = counts.indexOf("\"CISSLUZ\": ");
    ASSERT_GE(at, 0) << counts.toStdString();
    counts.insert(at + 11, "1");
    ASSERT_TRUE(QFile::remove(countsFile));
    write(countsFile, counts);

    const CheckRun run2 = run({QStringLiteral("restore"), backupFile()});
    EXPECT_EQ(run2.exitCode, 2) << run2.out.toStdString();
    EXPECT_TRUE(run2.err.contains(QStringLiteral("nesouhlasí s tím, co obnova vrátila")))
        << run2.err.toStdString();
    EXPECT_TRUE(run2.err.contains(QStringLiteral("CISSLUZ: záloha zapsala 1")))
        << run2.err.toStdString();
    EXPECT_FALSE(run2.out.contains(QStringLiteral("Nasazení")));
    EXPECT_FALSE(QFileInfo::exists(dir_.filePath(QStringLiteral("hotel-obnova.fdb"))));
}

} // namespace
