// The record of runs as people see it: a recorded run shown on one line
// whatever any user of the update wrote into its row. Who may write the
// record is tested with the update lock's table, whose rights it shares.

#include "update/RunRecord.h"

#include <gtest/gtest.h>

namespace {

RecordedRun finishedRun() {
    RecordedRun run;
    run.id = QStringLiteral("7");
    run.started = QStringLiteral("2012-12-31T22:05:01");
    run.ended = QStringLiteral("2012-12-31T22:09:12");
    run.what = QStringLiteral("uplna aktualizace, volba c");
    run.computer = QStringLiteral("recepce2 (10.0.0.7)");
    run.program = QStringLiteral("/opt/vlh/vlhdph2013");
    run.pid = QStringLiteral("4711");
    run.systemUser = QStringLiteral("obsluha");
    run.databaseUser = QStringLiteral("SYSDBA");
    run.role = QStringLiteral("NONE");
    run.sent = QStringLiteral("31");
    run.failed = QStringLiteral("0");
    run.end = QStringLiteral("dokoncen");
    return run;
}

TEST(RunRecord, ARunIsOneCzechLine) {
    EXPECT_EQ(finishedRun().displayText(),
              QStringLiteral("31.12.2012 22:05:01 celá aktualizace, volba c: dokončen "
                             "31.12.2012 22:09:12, odesláno příkazů 31, selhalo 0 (uživatel "
                             "SYSDBA, bez role, počítač recepce2 (10.0.0.7), program "
                             "/opt/vlh/vlhdph2013, PID 4711, systémový uživatel obsluha)"));
    // A run with a role names it; without one it is "bez role", as the
    // pre-flight says it.
    RecordedRun withRole = finishedRun();
    withRole.role = QStringLiteral("RDB$ADMIN");
    EXPECT_TRUE(
        withRole.displayText().contains(QStringLiteral("(uživatel SYSDBA, role RDB$ADMIN, ")))
        << withRole.displayText().toStdString();
    withRole.role.clear();
    EXPECT_TRUE(withRole.displayText().contains(QStringLiteral("(uživatel SYSDBA, bez role, ")));
    RecordedRun killed = finishedRun();
    killed.ended.clear();
    killed.end.clear();
    EXPECT_FALSE(killed.finished());
    EXPECT_TRUE(killed.displayText().startsWith(
        QStringLiteral("31.12.2012 22:05:01 celá aktualizace, volba c: nedokončen ")))
        << killed.displayText().toStdString();
}

TEST(RunRecord, AForgedRowStaysOneBoundedLine) {
    RecordedRun forged = finishedRun();
    forged.what = QStringLiteral("krok 7\n31.12.2012 23:00:00 | KONEC          | ");
    forged.computer = QStringLiteral("pc\r\x1b[2Jvymazano\u2028dalsi");
    forged.program = QString(5000, QLatin1Char('x'));
    forged.end = QStringLiteral("dokoncen\nVýsledek: v pořádku, bez nálezů.");
    forged.started = QStringLiteral("zitra\nrano");
    const QString line = forged.displayText();
    for (const QChar c : line)
        EXPECT_FALSE(c.category() == QChar::Other_Control || c == QChar(0x2028))
            << "control character " << int(c.unicode());
    EXPECT_LT(line.size(), 1000);
}

} // namespace
