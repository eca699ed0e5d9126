// The pre-flight report on the substitute hotel: its counts against what the
// update really changes, row by row, and the findings that must stop an
// operator.

#include "CheckFixture.h"
#include "LoopbackSocket.h"
#include "TableSnapshot.h"

#include "check/ReportText.h"
#include "db/Database.h"
#include "db/OtherAttachments.h"
#include "inspect/Preflight.h"
#include "text/CzechText.h"
#include "update/RunRecord.h"
#include "update/UpdateLock.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cstdlib>

namespace {

class Preflight : public CheckTest {};

// How many rows of each table differ between two snapshots.
QMap<QString, int> changedRows(const TableSnapshot& before, const TableSnapshot& after) {
    QMap<QString, int> out;
    for (const RowChange& change : diffSnapshots(before, after))
        ++out[change.table];
    return out;
}

TEST_F(Preflight, CountsAreWhatTheFullRunAndTheStockUpdateChange) {
    const TableSnapshot before = takeSnapshot(db_);
    const CheckRun preflight = check({QStringLiteral("preflight"), QStringLiteral("--json")});
    ASSERT_EQ(preflight.exitCode, 0) << preflight.out.toStdString() << preflight.err.toStdString();
    const QJsonObject changes = preflight.json().value(QStringLiteral("changes")).toObject();

    fullRun();
    stockUpdate();
    const TableSnapshot after = takeSnapshot(db_);
    QMap<QString, int> changed = changedRows(before, after);

    // The sample hotel is set up so that every count has something to count.
    const char* const rowCounts[][2] = {
        {"pos_taxes", "POS_TAXES"},       {"cissluz", "CISSLUZ"},
        {"vlh_konfig", "VLH_KONFIG"},     {"rec_mm_rezdet", "REC_MM_REZDET"},
        {"stock_items", "FBS_STOCK_ITM"},
    };
    for (const auto& [key, table] : rowCounts) {
        SCOPED_TRACE(key);
        EXPECT_GT(changed.value(QLatin1String(table)), 0);
        EXPECT_EQ(changes.value(QLatin1String(key)).toInteger(-1),
                  changed.take(QLatin1String(table)));
    }
    int documents = 0;
    for (const char* table : {"FBS_PROD_LIST_ITM", "FBS_PROD_LIST_ITM_R", "FBS_PROD_LISTS_R",
                              "FBS_PROD_PROCS_R", "FBS_PROD_ITEMS_R"})
        documents += changed.take(QLatin1String(table));
    EXPECT_GT(documents, 0);
    EXPECT_EQ(changes.value(QStringLiteral("stock_documents")).toInteger(-1), documents);

    // Step 2 inserts exactly the rates the report announced.
    QSet<QString> inserted;
    for (const RowChange& change : diffSnapshots(before, after))
        if (change.table == QLatin1String("FBS_VAT")) {
            ASSERT_EQ(change.kind, RowChange::Inserted);
            inserted << after.value(QStringLiteral("FBS_VAT")).value(change.after, "VAT_RATE");
        }
    changed.remove(QStringLiteral("FBS_VAT"));
    EXPECT_EQ(changes.value(QStringLiteral("fbs_vat_insert_15")).toBool(),
              inserted.contains(QStringLiteral("15")));
    EXPECT_EQ(changes.value(QStringLiteral("fbs_vat_insert_21")).toBool(),
              inserted.contains(QStringLiteral("21")));

    // Nothing else changed that the report did not count (option a leaves
    // the staying guests alone), but the update lock's own table.
    changed.remove(QLatin1String(UpdateLock::TableName));
    changed.remove(QLatin1String(RunRecord::TableName));
    EXPECT_TRUE(changed.isEmpty()) << QStringList(changed.keys()).join(' ').toStdString();

    // A second pre-flight finds nothing left to change.
    const QJsonObject again = check({QStringLiteral("preflight"), QStringLiteral("--json")}).json();
    const QJsonObject left = again.value(QStringLiteral("changes")).toObject();
    for (const char* key :
         {"pos_taxes", "cissluz", "vlh_konfig", "rec_mm_rezdet", "stock_items", "stock_documents"})
        EXPECT_EQ(left.value(QLatin1String(key)).toInteger(-1), 0) << key;
    EXPECT_FALSE(left.value(QStringLiteral("fbs_vat_insert_15")).toBool());
    EXPECT_FALSE(left.value(QStringLiteral("fbs_vat_insert_21")).toBool());
    EXPECT_TRUE(again.value(QStringLiteral("already_updated")).toBool());
    // Having run before is no finding.
    EXPECT_TRUE(again.value(QStringLiteral("ready")).toBool());
    // The record shows both runs, newest first.
    const QJsonArray runs = again.value(QStringLiteral("runs")).toArray();
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[0].toObject().value(QStringLiteral("what")).toString(), "sklad a rauty");
    EXPECT_EQ(runs[1].toObject().value(QStringLiteral("what")).toString(),
              "uplna aktualizace, volba a");
}

TEST_F(Preflight, StayingGroupsAreTheGroupsStepSevenTreats) {
    const QJsonObject report =
        check({QStringLiteral("preflight"), QStringLiteral("--json")}).json();
    const qint64 groups = report.value(QStringLiteral("changes"))
                              .toObject()
                              .value(QStringLiteral("staying_groups"))
                              .toInteger(-1);
    fullRun(1); // option b: one split statement per group the query finds
    const QStringList split =
        log().filter(QRegularExpression(QStringLiteral("^EXEC SQL .*REC_DPH_DeleniPobytu\\(")));
    EXPECT_GT(groups, 0);
    EXPECT_EQ(groups, split.size());
}

TEST_F(Preflight, OpenAccountsAreTheAccountsThatAreNotClosed) {
    const qint64 open = check({QStringLiteral("preflight"), QStringLiteral("--json")})
                            .json()
                            .value(QStringLiteral("changes"))
                            .toObject()
                            .value(QStringLiteral("open_accounts"))
                            .toInteger(-1);
    const TableRows heads = takeSnapshot(db_).value(QStringLiteral("REC_CHECKHEAD"));
    qint64 expected = 0;
    for (const QStringList& row : heads.rows) {
        const QString status = heads.value(row, "STATUS");
        expected += status != NullText && status.toInt() < 2;
    }
    EXPECT_GT(expected, 0);
    EXPECT_EQ(open, expected);
}

TEST_F(Preflight, TextReportNamesEveryPart) {
    const CheckRun run = check({QStringLiteral("preflight")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    for (const char* part : {"Verze serveru", "Vyzkoušeno s", "ODS", "SQL dialekt",
                             "Velikost stránky", "Výchozí znaková sada", "Velikost souboru",
                             "Vynucený zápis na disk", "Další připojení k databázi: žádné",
                             "Krok 5", "Aktualizace již proběhla: ne", "Výsledek: připraveno"})
        EXPECT_TRUE(run.out.contains(QString::fromUtf8(part))) << part << "\n"
                                                               << run.out.toStdString();
}

TEST_F(Preflight, JsonHasExactlyTheAgreedKeys) {
    const QJsonObject report =
        check({QStringLiteral("preflight"), QStringLiteral("--json")}).json();
    EXPECT_EQ(report.keys(),
              QStringList({"already_updated", "changes", "dialect", "findings", "missing",
                           "other_attachments", "ready", "rights", "runs", "server_notes",
                           "server_version", "step7_alone_missing", "tested_servers"}));
    // Before the full run, step 7 alone lacks every procedure it calls.
    EXPECT_EQ(report.value(QStringLiteral("step7_alone_missing")).toArray().size(), 3);
    // No run yet: the record is an empty list, not null (unreadable).
    EXPECT_TRUE(report.value(QStringLiteral("runs")).isArray());
    EXPECT_TRUE(report.value(QStringLiteral("runs")).toArray().isEmpty());
    EXPECT_EQ(report.value(QStringLiteral("changes")).toObject().keys(),
              QStringList({"cissluz", "fbs_vat_insert_15", "fbs_vat_insert_21", "open_accounts",
                           "pos_taxes", "rec_mm_rezdet", "staying_groups", "stock_documents",
                           "stock_items", "vlh_konfig"}));
    EXPECT_TRUE(report.value(QStringLiteral("ready")).isBool());
    const QJsonObject rights = report.value(QStringLiteral("rights")).toObject();
    EXPECT_EQ(rights.keys(), QStringList({"administrator", "enough", "missing", "role", "user"}));
    EXPECT_TRUE(rights.value(QStringLiteral("administrator")).toBool());
    EXPECT_TRUE(rights.value(QStringLiteral("enough")).toBool());
    EXPECT_EQ(report.value(QStringLiteral("dialect")).toInt(), 1);
    EXPECT_TRUE(report.value(QStringLiteral("server_version")).toString().startsWith('3'));
    // Firebird 3 takes every statement as written: nothing to note.
    EXPECT_EQ(report.value(QStringLiteral("server_notes")).toArray(), QJsonArray());
    EXPECT_EQ(report.value(QStringLiteral("tested_servers")).toString(),
              QStringLiteral("Firebird 3.0 (vestavěný i server) a 4.0 (server)"));
}

TEST_F(Preflight, ASecondConnectionHeldOpenIsAFinding) {
    Database other(localDatabase(dbPath()));
    other.open();
    const CheckRun run = check({QStringLiteral("preflight"), QStringLiteral("--json")});
    EXPECT_EQ(run.exitCode, 1);
    const QJsonObject report = run.json();
    EXPECT_FALSE(report.value(QStringLiteral("ready")).toBool());
    const QJsonArray others = report.value(QStringLiteral("other_attachments")).toArray();
    ASSERT_EQ(others.size(), 1) << run.out.toStdString();
    const QJsonObject attachment = others.first().toObject();
    EXPECT_EQ(attachment.keys(), QStringList({"address", "own_tool", "process", "since", "user"}));
    EXPECT_FALSE(attachment.value(QStringLiteral("own_tool")).toBool(true));
    EXPECT_EQ(attachment.value(QStringLiteral("user")).toString(), QStringLiteral("SYSDBA"));
    // JSON keeps ISO 8601; the text the one time format of the operator's
    // texts, whatever the locale the test runs under (ctest runs it under
    // C.UTF-8 and cs_CZ.UTF-8): the attachment began today.
    const QDateTime since =
        QDateTime::fromString(attachment.value(QStringLiteral("since")).toString(), Qt::ISODate);
    ASSERT_TRUE(since.isValid()) << run.out.toStdString();
    EXPECT_LE(std::abs(since.secsTo(QDateTime::currentDateTime())), 600);

    const CheckRun text = check({QStringLiteral("preflight")});
    EXPECT_EQ(text.exitCode, 1);
    EXPECT_TRUE(text.out.contains(QStringLiteral("uživatel SYSDBA"))) << text.out.toStdString();
    EXPECT_TRUE(text.out.contains(QStringLiteral(", od %1\n").arg(operatorDateTime(since))))
        << text.out.toStdString();
    // With findings the report ends with its result as it does without.
    EXPECT_TRUE(text.out.endsWith(
        QStringLiteral("\nVýsledek: nepřipraveno, nejprve odstraňte nálezy výše.\n")))
        << text.out.toStdString();

    other.close();
    EXPECT_EQ(check({QStringLiteral("preflight")}).exitCode, 0);
}

// A user who is not SYSDBA, the owner or RDB$ADMIN sees only their own
// attachments: an empty list from them must not read as "the hotel
// application is closed everywhere".
TEST_F(Preflight, AUserWhoCannotSeeOtherUsersAttachmentsIsAFinding) {
    QFile ini(dir_.filePath(QStringLiteral("DPH.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Params]\nAlias=VLH\nUser=RECEPCE\nPassword=x\n");
    ini.close();
    Database other(localDatabase(dbPath()));
    other.open();

    const CheckRun run = check({QStringLiteral("preflight"), QStringLiteral("--json")});
    EXPECT_EQ(run.exitCode, 1) << run.out.toStdString() << run.err.toStdString();
    const QJsonObject report = run.json();
    EXPECT_FALSE(report.value(QStringLiteral("ready")).toBool());
    EXPECT_EQ(report.value(QStringLiteral("other_attachments")).toArray(), QJsonArray());
    bool named = false;
    for (const QJsonValue& finding : report.value(QStringLiteral("findings")).toArray())
        named = named || (finding.toObject().value(QStringLiteral("check")).toString() ==
                              QStringLiteral("other_attachments") &&
                          finding.toObject()
                              .value(QStringLiteral("detail"))
                              .toString()
                              .contains(QStringLiteral("RECEPCE")));
    EXPECT_TRUE(named) << run.out.toStdString();

    const CheckRun text = check({QStringLiteral("preflight")});
    EXPECT_TRUE(text.out.contains(
        QStringLiteral("Další připojení k databázi: nelze ověřit (NÁLEZ: uživatel RECEPCE")))
        << text.out.toStdString();
}

TEST_F(Preflight, ADialectThreeCopyIsAFinding) {
    db_.close();
    ASSERT_NO_THROW(setDatabaseDialect(dbPath(), 3));

    const CheckRun run = check({QStringLiteral("preflight"), QStringLiteral("--json")});
    EXPECT_EQ(run.exitCode, 1);
    const QJsonObject report = run.json();
    EXPECT_EQ(report.value(QStringLiteral("dialect")).toInt(), 3);
    EXPECT_FALSE(report.value(QStringLiteral("ready")).toBool());
    const CheckRun text = check({QStringLiteral("preflight")});
    EXPECT_TRUE(text.out.contains(QStringLiteral("SQL dialekt 3"))) << text.out.toStdString();
}

TEST_F(Preflight, ADroppedTableIsMissing) {
    execOutside(QStringLiteral("drop table POS_TAXES"));
    const CheckRun run = check({QStringLiteral("preflight"), QStringLiteral("--json")});
    EXPECT_EQ(run.exitCode, 1);
    const QJsonObject report = run.json();
    EXPECT_EQ(report.value(QStringLiteral("missing")).toArray(),
              QJsonArray({QStringLiteral("POS_TAXES")}));
    EXPECT_FALSE(report.value(QStringLiteral("ready")).toBool());
    // What cannot be counted is not shown as nothing to change.
    EXPECT_TRUE(report.value(QStringLiteral("changes"))
                    .toObject()
                    .value(QStringLiteral("pos_taxes"))
                    .isNull());
    const CheckRun text = check({QStringLiteral("preflight")});
    EXPECT_TRUE(text.out.contains(QStringLiteral("Chybí tabulka POS_TAXES")))
        << text.out.toStdString();
}

// The JSON list gives plain names; the text says what kind of object each
// is, since a generator may bear the name of a table.
TEST_F(Preflight, MissingColumnsProceduresFunctionsAndGeneratorsAreNamed) {
    execOutside(QStringLiteral("alter table FBS_PROD_LISTS_R drop VAT"));
    execOutside(QStringLiteral("drop generator REC_MM_REZDET"));
    const QJsonObject report =
        check({QStringLiteral("preflight"), QStringLiteral("--json")}).json();
    EXPECT_EQ(
        report.value(QStringLiteral("missing")).toArray(),
        QJsonArray({QStringLiteral("FBS_PROD_LISTS_R.VAT"), QStringLiteral("REC_MM_REZDET")}));

    const CheckRun text = check({QStringLiteral("preflight")});
    for (const char* line :
         {"chybí 2 z ", "  sloupec FBS_PROD_LISTS_R.VAT, generátor REC_MM_REZDET\n",
          "Chybí sloupec FBS_PROD_LISTS_R.VAT  [missing]",
          "Chybí generátor REC_MM_REZDET  [missing]"})
        EXPECT_TRUE(text.out.contains(QString::fromUtf8(line))) << line << "\n"
                                                                << text.out.toStdString();
    EXPECT_FALSE(text.out.contains(QStringLiteral("tabulka REC_MM_REZDET")))
        << text.out.toStdString();
}

TEST_F(Preflight, AnUnreachableServerIsExitTwo) {
    const int port = closedLoopbackPort();
    ASSERT_GT(port, 0);
    pointAliasAt(settingsDir(), QStringLiteral("127.0.0.1/%1:/nowhere/hotel.fdb").arg(port));
    for (const char* command : {"preflight", "verify", "backup"}) {
        SCOPED_TRACE(command);
        const CheckRun text = check({QLatin1String(command)});
        EXPECT_EQ(text.exitCode, 2);
        // Where each part of the connection comes from, then the reason.
        for (const QString& part :
             {QStringLiteral("Nelze se připojit k databázi. Alias VLH (výchozí, %1/DPH.ini "
                             "nenalezen)")
                  .arg(settingsDir()),
              QStringLiteral(
                  "připojovací řetězec 127.0.0.1/%1:/nowhere/hotel.fdb (z %2/aliases.conf)")
                  .arg(port)
                  .arg(settingsDir()),
              QStringLiteral("; uživatel SYSDBA (výchozí"),
              QStringLiteral("). Ověřte, že server databáze běží"),
              QStringLiteral("; pak spusťte kontrolu znovu. Firebird: ")})
            EXPECT_TRUE(text.err.contains(part)) << part.toStdString() << "\n"
                                                 << text.err.toStdString();
        EXPECT_EQ(text.err.count(QLatin1Char('\n')), 1) << text.err.toStdString();
        const CheckRun json = check({QLatin1String(command), QStringLiteral("--json")});
        EXPECT_EQ(json.exitCode, 2);
        EXPECT_TRUE(
            json.json().value(QStringLiteral("error")).toString().contains(QString::number(port)));
    }
}

TEST_F(Preflight, NoCommandChangesTheDatabase) {
    const TableSnapshot before = takeSnapshot(db_);
    const QString backup = dir_.filePath(QStringLiteral("readonly.fbk"));
    for (const QStringList& command : {QStringList{"preflight"}, QStringList{"verify"},
                                       QStringList{"backup", backup, "--check"}})
        EXPECT_NE(check(command).exitCode, 2) << command.join(' ').toStdString();
    const QList<RowChange> changes = diffSnapshots(before, takeSnapshot(db_));
    EXPECT_TRUE(changes.isEmpty())
        << changes.size() << " rows changed, first in " << changes.value(0).table.toStdString();
}

// Another program of this computer that has the database file open (the
// embedded engine lets one program at a time have it): the check names it,
// instead of Firebird's lock message, and says to close it; one of this
// tool's own programs, which ends by itself, it says to wait for. The
// holder is isql-fb, run under its own name or under the check program's.
struct HolderCase {
    const char* name;
    const char* program; // the holder's executable name
    const char* said;    // the message's start, then after "<program> (PID n). "
    const char* advice;
};

class FileHeldByAnotherProgram : public Preflight,
                                 public ::testing::WithParamInterface<HolderCase> {};

TEST_P(FileHeldByAnotherProgram, NamesThatProgram) {
    const HolderCase& c = GetParam();
    db_.close();
    const QString program = dir_.filePath(QString::fromUtf8(c.program));
    ASSERT_TRUE(QFile::copy(QStandardPaths::findExecutable(QStringLiteral("isql-fb")), program));
    ASSERT_TRUE(QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    QProcess holder;
    holder.start(program, {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                           dbPath()});
    ASSERT_TRUE(holder.waitForStarted());
    const qint64 pid = holder.processId(); // 0 once it has ended
    holder.write("select 'otevreno' from rdb$database;\n");
    QByteArray said;
    while (!said.contains("otevreno") && holder.waitForReadyRead(60000))
        said += holder.readAllStandardOutput();
    ASSERT_TRUE(said.contains("otevreno")) << said.toStdString();

    const CheckRun run = check({QStringLiteral("preflight")});
    holder.closeWriteChannel();
    holder.waitForFinished();
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains(QStringLiteral("Databázový soubor %1 %2: uživatel root, program ")
                                     .arg(dbPath(), QString::fromUtf8(c.said))))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("%1 (PID %2). %3")
                                     .arg(QString::fromUtf8(c.program))
                                     .arg(pid)
                                     .arg(QString::fromUtf8(c.advice))))
        << run.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Preflight, FileHeldByAnotherProgram,
    ::testing::Values(HolderCase{"AStranger", "isql-fb", "má otevřený jiný program tohoto počítače",
                                 "Ukončete ho a spusťte kontrolu znovu."},
                      HolderCase{"TheCheckProgram", "vlhdph2013-check",
                                 "má otevřený jiný běh tohoto nástroje, který skončí sám",
                                 "Počkejte, až doběhne, a spusťte kontrolu znovu."}),
    [](const auto& info) { return std::string(info.param.name); });

// Another run of this tool, or its window left open, holds the database or
// may take it: a finding, marked as this tool's, not as the hotel's program.
TEST(OtherAttachmentText, MarksThisToolsProgramsOnly) {
    struct Case {
        const char* process;
        bool own;
    };
    const Case cases[] = {
        {"/opt/vlh/vlhdph2013", true},
        {"/opt/vlh/vlhdph2013-check", true},
        {"/opt/vlh/vlhdph2013-fleet", true},
        {"C:\\VLH\\VLHDPH2013.EXE", true},
        {"vlhdph2013", true},
        {"/opt/vlh/vlhdph2013-old", false},
        {"/opt/vlh/myvlhdph2013", false},
        {"C:\\Velmora\\Velmora.exe", false},
        {"", false},
    };
    for (const Case& c : cases) {
        const OtherAttachment a{QStringLiteral("SYSDBA"), QStringLiteral("10.0.0.7"),
                                QString::fromLatin1(c.process),
                                QDateTime(QDate(2012, 12, 31), QTime(18, 5))};
        EXPECT_EQ(a.ownTool(), c.own) << c.process;
        EXPECT_EQ(attachmentText(a).contains(QStringLiteral("vlhdph2013 (tento nástroj)")), c.own)
            << c.process;
    }
    // The time as every operator's text shows it, the year in four digits,
    // under any locale.
    const OtherAttachment newYear{QStringLiteral("RECEPCE"), QString(),
                                  QStringLiteral("C:\\Velmora\\Velmora.exe"),
                                  QDateTime(QDate(2012, 12, 31), QTime(22, 5, 1))};
    EXPECT_EQ(attachmentText(newYear),
              QStringLiteral("uživatel RECEPCE, adresa (místní), proces C:\\Velmora\\Velmora.exe, "
                             "od 31.12.2012 22:05:01"));
    // What a client reports of itself stays on one line.
    const OtherAttachment forged{QStringLiteral("SYSDBA\nNálezy: 0"), QStringLiteral("x"),
                                 QStringLiteral("/a\r\nb"),
                                 QDateTime(QDate(2012, 12, 31), QTime(18, 5))};
    EXPECT_FALSE(attachmentText(forged).contains(QLatin1Char('\n')));
    EXPECT_FALSE(attachmentText(forged).contains(QLatin1Char('\r')));
}

// The report's heading of the attachments tells the operator what to close:
// the hotel application when any attachment is not this tool's, another run
// or window of this tool when all are.
TEST(OtherAttachmentText, TheHeadingNamesTheHotelApplicationOnlyWhenItIsAttached) {
    const OtherAttachment own{QStringLiteral("SYSDBA"), QStringLiteral("10.0.0.7"),
                              QStringLiteral("/opt/vlh/vlhdph2013"),
                              QDateTime(QDate(2012, 12, 31), QTime(18, 5))};
    const OtherAttachment hotel{QStringLiteral("RECEPCE"), QStringLiteral("10.0.0.8"),
                                QStringLiteral("C:\\Velmora\\Velmora.exe"),
                                QDateTime(QDate(2012, 12, 31), QTime(18, 6))};
    const QString closeHotel = QStringLiteral("hotelovou aplikaci je třeba ukončit");
    const QString ownRun = QStringLiteral("jiný běh nebo otevřené okno vlhdph2013");
    struct Case {
        QList<OtherAttachment> attachments;
        QString heading;
        QString notInHeading;
        int marked; // lines that say "vlhdph2013 (tento nástroj)"
    };
    const Case cases[] = {
        {{own}, ownRun, closeHotel, 1},
        {{own, hotel}, closeHotel, ownRun, 1},
        {{hotel}, closeHotel, ownRun, 0},
    };
    for (const Case& c : cases) {
        PreflightReport report;
        report.otherAttachments = c.attachments;
        const QString text = preflightText(report);
        const qsizetype start = text.indexOf(QStringLiteral("Další připojení k databázi: "));
        ASSERT_GE(start, 0) << text.toStdString();
        const QString heading = text.mid(start, text.indexOf(QLatin1Char('\n'), start) - start);
        SCOPED_TRACE(heading.toStdString());
        EXPECT_TRUE(heading.contains(QStringLiteral("%1 (NÁLEZ: ").arg(c.attachments.size())));
        EXPECT_TRUE(heading.contains(c.heading));
        EXPECT_FALSE(heading.contains(c.notInHeading));
        EXPECT_EQ(text.count(QStringLiteral("vlhdph2013 (tento nástroj)")), c.marked);
    }
}

} // namespace
