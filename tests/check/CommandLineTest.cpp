/*
 * Checks how the check program reads its arguments, and what it answers when it is run. A table of
 * Case rows goes through CommandLine::parse directly. Further tests start the built executable, to
 * see the help text, exit code 2 on bad usage, and that a request for JSON still gets a JSON error
 * object on standard output with nothing on standard error.
 */
#include "CheckFixture.h"
#include "check/CheckCommandLine.h"

#include <gtest/gtest.h>

namespace {

using Command = CommandLine::Command;

// One row per command line. When error is true only the error is compared, so the other fields of
// the bad-usage rows are not checked. target defaults to "" so that only restore rows need to give
// it.
struct Case {
    const char* arguments;
    Command command;
    bool json;
    bool check;
    const char* file;
    bool error;
    const char* target = "";
};

class Parse : public ::testing::TestWithParam<Case> {};

TEST_P(Parse, ReadsCommandAndOptions) {
    const Case& c = GetParam();
    // The line is split on spaces with empty parts dropped, so "" becomes an empty list, the case
    // with no command.
    const CommandLine line =
        CommandLine::parse(QString::fromLatin1(c.arguments).split(' ', Qt::SkipEmptyParts));
    // A failure is a non-empty error message rather than a flag, and the message is printed when
    // the expectation fails.
    EXPECT_EQ(!line.error.isEmpty(), c.error) << line.error.toStdString();
    if (c.error)
        return;
    EXPECT_EQ(line.command, c.command);
    EXPECT_EQ(line.json, c.json);
    EXPECT_EQ(line.check, c.check);
    EXPECT_EQ(line.backupFile, QString::fromLatin1(c.file));
    EXPECT_EQ(line.restoreTarget, QString::fromLatin1(c.target));
}

// The rows show options placed before or after the command and file. --help after a command still
// gives Help. --check is accepted only with backup. restore takes one or two paths, while backup
// and the other commands take at most what they name.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, Parse,
    ::testing::Values(
        Case{"preflight", Command::Preflight, false, false, "", false},
        Case{"preflight --json", Command::Preflight, true, false, "", false},
        Case{"verify --json", Command::Verify, true, false, "", false},
        Case{"backup", Command::Backup, false, false, "", false},
        Case{"backup /srv/b.fbk --check --json", Command::Backup, true, true, "/srv/b.fbk", false},
        Case{"backup --json --check /srv/b.fbk", Command::Backup, true, true, "/srv/b.fbk", false},
        Case{"restore /srv/b.fbk", Command::Restore, false, false, "/srv/b.fbk", false},
        Case{"restore /srv/b.fbk /srv/new.fdb --json", Command::Restore, true, false, "/srv/b.fbk",
             false, "/srv/new.fdb"},
        Case{"restore --json /srv/b.fbk /srv/new.fdb", Command::Restore, true, false, "/srv/b.fbk",
             false, "/srv/new.fdb"},
        Case{"--json preflight", Command::Preflight, true, false, "", false},
        Case{"--help", Command::Help, false, false, "", false},
        Case{"verify --help", Command::Help, false, false, "", false},
        // bad usage
        Case{"", Command::None, false, false, "", true},
        Case{"--json", Command::None, false, false, "", true},
        Case{"obnova", Command::None, false, false, "", true},
        Case{"restore", Command::None, false, false, "", true},
        Case{"restore --json", Command::None, false, false, "", true},
        Case{"restore a.fbk b.fdb c.fdb", Command::None, false, false, "", true},
        Case{"restore a.fbk --check", Command::None, false, false, "", true},
        Case{"preflight --check", Command::None, false, false, "", true},
        Case{"verify extra", Command::None, false, false, "", true},
        Case{"backup a.fbk b.fbk", Command::None, false, false, "", true},
        Case{"backup --force", Command::None, false, false, "", true}));

TEST(Program, HelpExplainsTheFourCommandsAndExitsZero) {
    const CheckRun run = runCheckExecutable(QStringLiteral(VLH_CHECK_PROGRAM_DIR), {"--help"});
    EXPECT_EQ(run.exitCode, 0);
    for (const char* word : {"preflight", "backup", "restore", "verify", "--check", "--json"})
        EXPECT_TRUE(run.out.contains(QLatin1String(word))) << word;
}

// Without --json the reason goes to standard error and standard output stays empty. With --json
// the reason is the "error" value of the object on standard output.
TEST(Program, BadUsageIsExitTwoWithTheReason) {
    const CheckRun run = runCheckExecutable(QStringLiteral(VLH_CHECK_PROGRAM_DIR), {"obnova"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains(QStringLiteral("Neznámý příkaz: obnova")))
        << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());

    const CheckRun noFile =
        runCheckExecutable(QStringLiteral(VLH_CHECK_PROGRAM_DIR), {"restore", "--json"});
    EXPECT_EQ(noFile.exitCode, 2);
    EXPECT_TRUE(noFile.json()
                    .value(QStringLiteral("error"))
                    .toString()
                    .contains(QStringLiteral("Chybí soubor zálohy")))
        << noFile.out.toStdString();

    const CheckRun none = runCheckExecutable(QStringLiteral(VLH_CHECK_PROGRAM_DIR), {});
    EXPECT_EQ(none.exitCode, 2);

    const CheckRun json =
        runCheckExecutable(QStringLiteral(VLH_CHECK_PROGRAM_DIR), {"verify", "x", "--json"});
    EXPECT_EQ(json.exitCode, 2);
    // The stray argument "x" is named in the error, so the operator sees which word was not
    // understood.
    EXPECT_TRUE(json.json().value(QStringLiteral("error")).toString().contains("x"));
}

// A missing or unknown command asked for in JSON is answered with the JSON
// error object, and nothing but the program's own words reaches standard
// error (no note of the toolkit's, which a scheduler would mail as trouble).
TEST(Program, JsonIsAnsweredInJsonEvenWithoutACommand) {
    struct Case {
        QStringList arguments;
        const char* error;
    };
    const Case cases[] = {
        {{"--json"}, "Chybí příkaz."},
        {{"--json", "obnova"}, "Neznámý příkaz: obnova"},
        {{"obnova", "--json"}, "Neznámý příkaz: obnova"},
    };
    // As a scheduled task starts it: no session, so no runtime folder.
    qunsetenv("XDG_RUNTIME_DIR");
    // The unset XDG_RUNTIME_DIR is inherited by every child started here, and it stays unset for
    // the rest of this test process.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CheckRun run = runCheckExecutable(QStringLiteral(VLH_CHECK_PROGRAM_DIR), c.arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.json()
                        .value(QStringLiteral("error"))
                        .toString()
                        .startsWith(QString::fromUtf8(c.error)))
            << run.out.toStdString();
        // Standard error must be empty, not merely free of the error text: any line there, even
        // from the toolkit, fails the case.
        EXPECT_EQ(run.err, QString());
    }
}

} // namespace
