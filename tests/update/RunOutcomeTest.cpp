/*
 * Checks the Czech texts and exit code that close an update run: the exit code after a run that
 * reached its end, the failed-statement and never-connected messages, the interruption lines and
 * messages for each signal and point, and the texts shown when another run holds the update lock
 * or a program keeps the database file open. Log lines are expected in ASCII with a fixed label
 * column, while messages for the operator carry Czech diacritics. Every test calls static
 * functions of RunOutcome, so no test depends on another.
 */
#include "update/RunOutcome.h"
#include "db/RunLog.h"
#include "update/HeldFile.h"
#include "update/UpdateLock.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

// One fixed lock holder. Its start, 22:05:01 on the last evening of 2012, lets the tests compare
// both the locale's log stamp and the fixed format of the box.
UpdateLockHolder holder() {
    return {QStringLiteral("SYSDBA"), QStringLiteral("recepce2 (10.0.0.7)"),
            QStringLiteral("/opt/vlh/vlhdph2013"), QStringLiteral("4711"),
            QDateTime(QDate(2012, 12, 31), QTime(22, 5, 1))};
}

TEST(RunOutcome, ExitCodeOfARunThatReachedItsEnd) {
    // An argument of zero gives zero, and any other argument shown, 1 as well as 37, gives the
    // same code 2.
    EXPECT_EQ(RunOutcome::exitCodeAfterRun(0), 0);
    EXPECT_EQ(RunOutcome::exitCodeAfterRun(1), 2);
    EXPECT_EQ(RunOutcome::exitCodeAfterRun(37), 2);
}

TEST(RunOutcome, FailedStatementsMessageCountsInCzech) {
    struct Case {
        int count;
        const char* text;
    };
    // The Czech form goes by the whole count: 1 takes the singular, 2 to 4 take "příkazy selhaly",
    // and 5 or more take the genitive. The case 22 ensures the form is not chosen by the last
    // digit alone, which would give "selhaly".
    for (const Case c :
         {Case{1, "1 příkaz selhal;"}, Case{2, "2 příkazy selhaly;"}, Case{4, "4 příkazy selhaly;"},
          Case{5, "5 příkazů selhalo;"}, Case{22, "22 příkazů selhalo;"}}) {
        const QString message =
            RunOutcome::failedStatementsMessage(c.count, RunOutcome::LogLines::AllWritten);
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.text))) << message.toStdString();
        // With every log line written, each count also points to the log file.
        EXPECT_TRUE(message.contains("v souboru VLHDPH2013.log.")) << message.toStdString();
    }
}

// A log that lost lines is not promised to hold the details.
TEST(RunOutcome, MessagesSayWhenTheLogLostLines) {
    // At the end of a sentence of its own, or after a semicolon.
    const QString lost = QString::fromUtf8(
        "do souboru VLHDPH2013.log se nepodařilo zapsat všechny řádky, podrobnosti v něm "
        "mohou chybět.");
    for (const QString& message :
         {RunOutcome::failedStatementsMessage(3, RunOutcome::LogLines::SomeLost),
          RunOutcome::neverConnectedMessage(QStringLiteral("VLH"), QStringLiteral("srv:/h.fdb"),
                                            QStringLiteral("I/O error"),
                                            RunOutcome::LogLines::SomeLost)}) {
        // The lost-lines sentence follows a semicolon as it stands, or starts a sentence of its
        // own with a capital letter. The second check adds ". D" and drops the lower-case first
        // letter of the expected text.
        EXPECT_TRUE(message.endsWith(QStringLiteral("; ") + lost) ||
                    message.endsWith(QStringLiteral(". D") + lost.mid(1)))
            << message.toStdString();
        // "odrobnosti jsou" matches both capitalisations, so the usual "details are in the file"
        // sentence must be gone once lines were lost.
        EXPECT_FALSE(message.contains(QStringLiteral("odrobnosti jsou"))) << message.toStdString();
    }
}

TEST(RunOutcome, NeverConnectedMessageNamesWhereAndWhy) {
    // The full message names the alias and the resolved path in brackets, tells what to check,
    // quotes the Firebird error after "Firebird: ", and closes with the pointer to the log.
    EXPECT_EQ(RunOutcome::neverConnectedMessage(
                  QStringLiteral("VLH"), QStringLiteral("srv/3050:/data/hotel.fdb"),
                  QStringLiteral("Unable to complete network request to host \"srv\""),
                  RunOutcome::LogLines::AllWritten),
              QStringLiteral("vlhdph2013: nepodařilo se připojit k databázi VLH "
                             "(srv/3050:/data/hotel.fdb), žádný příkaz nebyl proveden. Ověřte, "
                             "že server databáze běží a je z tohoto počítače dosažitelný a že "
                             "DPH.ini (uživatel, heslo, role) a aliases.conf ukazují na databázi "
                             "hotelu; pak spusťte aktualizaci znovu. Firebird: Unable to "
                             "complete network request to host \"srv\". Podrobnosti jsou v "
                             "souboru VLHDPH2013.log."));
    // Firebird's own full stop is not doubled.
    EXPECT_TRUE(RunOutcome::neverConnectedMessage(
                    QStringLiteral("VLH"), QStringLiteral("/data/hotel.fdb"),
                    QStringLiteral("Ask your database administrator to set up a Firebird login."),
                    RunOutcome::LogLines::AllWritten)
                    .contains(QStringLiteral("a Firebird login. Podrobnosti jsou")));
    // An alias that resolved to itself is named once.
    EXPECT_TRUE(RunOutcome::neverConnectedMessage(
                    QStringLiteral("/data/hotel.fdb"), QStringLiteral("/data/hotel.fdb"),
                    QStringLiteral("I/O error"), RunOutcome::LogLines::AllWritten)
                    .contains(QStringLiteral("databázi /data/hotel.fdb, žádný")));
}

// Each line starts with the label padded to the column before "| ", then names the signal with its
// number in brackets, as in "SIGTERM (15)", and the point at which the run ended.
TEST(RunOutcome, InterruptedLineHasTheLabelColumnAndNamesTheSignal) {
    struct Case {
        int signal;
        InterruptPoint where;
        const char* line;
    };
    using P = InterruptPoint;
    const Case cases[] = {
        {SIGTERM, P::BetweenStatements,
         "PRERUSENO      | SIGTERM (15): beh ukoncen po dokonceni rozpracovaneho prikazu, dalsi "
         "prikazy nebyly odeslany"},
        {SIGINT, P::WhileWaiting,
         "PRERUSENO      | SIGINT (2): program ukoncen pri cekani na databazi"},
        {SIGHUP, P::SecondSignal,
         "PRERUSENO      | SIGHUP (1): druhy signal, program ukoncen okamzite"},
        {SIGTERM, P::WhileBoxNothingSent,
         "PRERUSENO      | SIGTERM (15): program ukoncen behem zobrazeneho hlaseni, nic nebylo "
         "odeslano"},
        {SIGINT, P::WhileBoxAfterRun,
         "PRERUSENO      | SIGINT (2): program ukoncen behem zobrazeneho hlaseni po skonceni "
         "behu"},
    };
    // The line is compared as Latin-1 because the log text has no diacritics.
    for (const Case& c : cases)
        EXPECT_EQ(RunOutcome::interruptedLogLine(c.signal, c.where), QString::fromLatin1(c.line));
}

// Standard error of an unattended run ended by a signal: what a scheduler
// keeps says why, in Czech.
TEST(RunOutcome, InterruptedMessageSaysInCzechHowTheRunEnded) {
    // Each case fixes only the opening, which names the signal and the point. The common ending is
    // checked once for all cases below.
    struct Case {
        int signal;
        InterruptPoint where;
        const char* start;
    };
    using P = InterruptPoint;
    const Case cases[] = {
        {SIGTERM, P::BetweenStatements,
         "vlhdph2013: běh ukončen signálem SIGTERM (15) po dokončení rozpracovaného příkazu; "
         "další příkazy nebyly odeslány."},
        {SIGINT, P::WhileWaiting,
         "vlhdph2013: běh ukončen signálem SIGINT (2) při čekání na "
         "databázi; nic dalšího nebylo odesláno;"},
        {SIGHUP, P::SecondSignal,
         "vlhdph2013: běh ukončen signálem SIGHUP (1) okamžitě (druhý "
         "signál);"},
        {SIGTERM, P::WhileBoxNothingSent,
         "vlhdph2013: běh ukončen signálem SIGTERM (15) během "
         "zobrazeného hlášení; nic nebylo odesláno;"},
        {SIGTERM, P::WhileBoxAfterRun,
         "vlhdph2013: běh ukončen signálem SIGTERM (15) během "
         "zobrazeného hlášení po skončení běhu;"},
    };
    for (const Case& c : cases) {
        const QString message = RunOutcome::interruptedMessage(c.signal, c.where);
        EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.start))) << message.toStdString();
        EXPECT_TRUE(message.endsWith(QStringLiteral("podrobnosti jsou v souboru VLHDPH2013.log.")))
            << message.toStdString();
        // The whole message stays on one line, so a scheduler that keeps standard error sees it as
        // one entry.
        EXPECT_FALSE(message.contains(QLatin1Char('\n')));
    }
}

// The flag tells whether the run was stopped after sending some statements (true) or before
// sending any (false). The two texts differ only in their last sentence.
TEST(RunOutcome, HeldLinesNameTheHolderAndSayWhatWasSent) {
    // The log keeps its regional format of the time.
    EXPECT_EQ(RunOutcome::heldLogLine(holder(), false),
              "ZAMCENO        | Databazi aktualizuje jiny beh (uzivatel SYSDBA, pocitac recepce2 "
              "(10.0.0.7), program /opt/vlh/vlhdph2013 (PID 4711), od " +
                  RunLog::timeStamp(*holder().since, QLocale::system()) +
                  "). Nic nebylo odeslano.");
    // With the flag set, the log line reports a stopped run instead of "nothing sent".
    EXPECT_TRUE(RunOutcome::heldLogLine(holder(), true)
                    .endsWith("Beh zastaven, dalsi prikazy nebyly odeslany."));

    const QString before = RunOutcome::heldMessage(holder(), false);
    // The box shows one labelled value per line, and its time is in the fixed d.M.yyyy H:mm:ss
    // format.
    EXPECT_TRUE(before.contains(QStringLiteral("uživatel: SYSDBA\npočítač: recepce2 (10.0.0.7)\n"
                                               "program: /opt/vlh/vlhdph2013 (PID 4711)\nod: "
                                               "31.12.2012 22:05:01")))
        << before.toStdString();
    EXPECT_TRUE(before.contains(QStringLiteral("Nic nebylo odesláno.")));
    // Once some statements were sent, the box drops the "nothing sent" sentence.
    EXPECT_FALSE(RunOutcome::heldMessage(holder(), true).contains(QStringLiteral("Nic nebylo")));

    // The holder's start as a value, shown in the one format of the
    // operator's texts whatever the locale: a holder of today and one of the
    // night of the change; a start that could not be read is "?".
    const QDateTime today(QDate::currentDate(), QTime(16, 18, 49));
    struct Case {
        std::optional<QDateTime> since;
        QString shown;
    };
    // Day, month and hour have no leading zero, so midnight on the first of January shows as
    // "1.1.2013 0:00:00". A start from today still shows its full date, and a start that could not
    // be read shows as "?".
    for (const Case& c :
         {Case{QDateTime(QDate(2012, 12, 31), QTime(22, 5, 1)),
               QStringLiteral("31.12.2012 22:05:01")},
          Case{QDateTime(QDate(2013, 1, 1), QTime(0, 0, 0)), QStringLiteral("1.1.2013 0:00:00")},
          Case{today, QStringLiteral("%1.%2.%3 16:18:49")
                          .arg(today.date().day())
                          .arg(today.date().month())
                          .arg(today.date().year())},
          Case{std::nullopt, QStringLiteral("?")}}) {
        UpdateLockHolder shown = holder();
        shown.since = c.since;
        // The value is matched between its own "\nod: " label and the next newline, so it must
        // fill the whole line.
        EXPECT_TRUE(RunOutcome::heldMessage(shown, false)
                        .contains(QStringLiteral("\nod: ") + c.shown + QLatin1Char('\n')))
            << RunOutcome::heldMessage(shown, false).toStdString();
    }
}

// The holder row can be written by any database user, so each field is made safe to print before
// it goes into the log line or the box.
TEST(RunOutcome, AForgedHolderRowAddsNoLineToTheLogAndStaysBounded) {
    // Any database user may write the lock table: a holder that tries to
    // pass a line of its own into the log, and one of great length.
    UpdateLockHolder forged = holder();
    // The newline in this user would start a fake log line with its own time and label.
    forged.user = QStringLiteral("SYSDBA\n31.12.2012 23:00:00 | KONEC          | ");
    // This host mixes a carriage return, an escape sequence and the Unicode line separator U+2028.
    forged.host = QStringLiteral("pc\r\x1b[2Jvymazano\u2028dalsi");
    // A program path of 5000 characters checks that the line stays bounded.
    forged.program = QString(5000, QLatin1Char('x'));
    const QString line = RunOutcome::heldLogLine(forged, false);
    // No control character and no U+2028 may remain anywhere in the line.
    for (const QChar c : line)
        EXPECT_FALSE(c.category() == QChar::Other_Control || c == QChar(0x2028))
            << "control character " << int(c.unicode());
    // The newline becomes a space, so the forged text stays inside the same line after the user's
    // name.
    EXPECT_TRUE(line.contains(QStringLiteral("uzivatel SYSDBA 31.12.2012 23:00:00 | KONEC")));
    // Even with the 5000-character program, the line stays under 1000 characters.
    EXPECT_LT(line.size(), 1000);
    // The long value is cut and marked with "..." after at least 200 of its characters.
    EXPECT_TRUE(line.contains(QString(200, QLatin1Char('x')) + QStringLiteral("...")));

    // The box shows one value a line, whatever the row holds.
    EXPECT_EQ(RunOutcome::heldMessage(forged, false).count(QLatin1Char('\n')),
              RunOutcome::heldMessage(holder(), false).count(QLatin1Char('\n')));
}

} // namespace

// A program of this computer keeping the database file: one of this tool's
// own that ends by itself is waited for, anything else must be closed.
TEST(RunOutcome, AFileKeptByThisToolsOwnProgramSaysToWait) {
    // Each case names the program that keeps the file, its arguments, and whether the message
    // should tell the operator to wait.
    struct Case {
        const char* program;
        QStringList arguments;
        bool wait;
    };
    const QString file = QStringLiteral("/srv/velmora/hotel.fdb");
    // The -check program with an argument, the -fleet program with none, and the main program run
    // with "full" all end by themselves. The main program without arguments, and any other program
    // such as isql-fb, must be closed.
    for (const Case& c : {Case{"/opt/vlh/vlhdph2013-check", {QStringLiteral("backup")}, true},
                          Case{"/opt/vlh/vlhdph2013-fleet", {}, true},
                          Case{"/opt/vlh/vlhdph2013", {QStringLiteral("full")}, true},
                          Case{"/opt/vlh/vlhdph2013", {}, false}, // the window stays until closed
                          Case{"/usr/bin/isql-fb", {}, false}}) {
        FileUser user;
        user.pid = 42;
        user.program = QString::fromUtf8(c.program);
        user.user = QStringLiteral("recepce");
        user.arguments = c.arguments;
        // endsByItself decides from the program and its arguments alone, and the message follows
        // that decision.
        EXPECT_EQ(endsByItself(user), c.wait) << c.program;
        const QString message = RunOutcome::fileKeptOpenMessage(file, user);
        // The message has exactly one of the two advices: wait and start again, or close the
        // program because it will not release the database.
        EXPECT_EQ(message.contains(QStringLiteral("Počkejte, až doběhne, a spusťte aktualizaci "
                                                  "znovu.")),
                  c.wait)
            << message.toStdString();
        EXPECT_EQ(message.contains(QStringLiteral("Sám od sebe databázi neuvolní")), !c.wait)
            << message.toStdString();
        // In every case the message ends by saying that nothing was sent.
        EXPECT_TRUE(message.endsWith(QStringLiteral("Nic nebylo odesláno.")))
            << message.toStdString();
    }
}
