/*
 * Checks the server-side SQL scripts two ways: as text, through serverScriptText, serverScriptName
 * and withoutFinalSuspend, and as installed objects in a database where the ScriptsTest fixture,
 * here called Install, has already run the install step. The text tests check each script's head
 * lines, CR LF line ends, final END and lack of SET TERM, and that SUSPEND stripping removes only
 * the body's last statement. The fixture tests read RDB$PROCEDURE_PARAMETERS, RDB$TRIGGERS and
 * RDB$USER_PRIVILEGES to confirm parameter order, trigger placement and execute grants. They then
 * rerun installScripts and use the replaced objects on sample account data.
 */
#include "ScriptsFixture.h"

#include "sql/ServerScripts.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

using Install = ScriptsTest;

// A script with the start of its first line and, for the trigger only, its exact second line; the
// procedures' second lines are parameter lines and are not checked.
struct ScriptHead {
    ServerScript script;
    const char* firstLine;
    const char* secondLine; // null: not fixed
};

const ScriptHead heads[] = {
    {ServerScript::PoklDenikInsert2, "CREATE or ALTER PROCEDURE REC_PoklDenikInsert2", nullptr},
    {ServerScript::DeleniPobytu, "CREATE or ALTER PROCEDURE REC_DPH_DeleniPobytu", nullptr},
    {ServerScript::UzavreniUctu, "CREATE or ALTER PROCEDURE REC_DPH_UzavreniUctu", nullptr},
    {ServerScript::UzavreniVsechUctu, "CREATE OR ALTER PROCEDURE REC_DPH_UZAVRENIVSECHUCTU",
     nullptr},
    {ServerScript::CheckHeadDphTrigger,
     "CREATE or ALTER TRIGGER REC_CHECKHEAD_DPH_TRIGGER FOR REC_CHECKHEAD",
     "active BEFORE UPDATE POSITION 0"},
};

TEST(ServerScriptText, EachIsOneStatementWithItsOwnHead) {
    for (const ScriptHead& head : heads) {
        const QString text = serverScriptText(head.script);
        // Splits on CR LF only, so a script with bare LF line ends stays one line and fails the
        // size check.
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        SCOPED_TRACE(serverScriptName(head.script).toStdString());
        // Requires a head, at least one more line and the END; it also makes the lines[1] read
        // below valid.
        ASSERT_GE(lines.size(), 3);
        // Uses startsWith rather than equality because procedure heads go on with " (" on the same
        // line.
        EXPECT_TRUE(lines[0].startsWith(QLatin1String(head.firstLine))) << lines[0].toStdString();
        if (head.secondLine) {
            EXPECT_EQ(lines[1], QLatin1String(head.secondLine));
        }
        // Sent whole as one statement: no client-side terminator anywhere.
        EXPECT_FALSE(text.contains(QLatin1String("SET TERM"), Qt::CaseInsensitive));
        // If the text ended with a trailing CR LF, the last piece would be empty and this check
        // would fail.
        EXPECT_EQ(lines.last().trimmed(), QLatin1String("END"));
    }
}

// For a server that refuses SUSPEND in a procedure without RETURNS: the same
// text less the SUSPEND line before the final END, and nothing else; text
// that does not end so is left as it is.
TEST(ServerScriptText, WithoutFinalSuspendDropsThatLineAlone) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // The second case shows that a tab, lower case and a space before the semicolon still match,
    // and that the lower-case "end" is kept as written; empty text stays empty.
    const Case cases[] = {
        {"CREATE PROCEDURE P AS\r\nBEGIN\r\n  x = 1;\r\n  SUSPEND;\r\nEND",
         "CREATE PROCEDURE P AS\r\nBEGIN\r\n  x = 1;\r\nEND"},
        {"CREATE PROCEDURE P AS\r\nBEGIN\r\n\tsuspend ;\r\nend",
         "CREATE PROCEDURE P AS\r\nBEGIN\r\nend"},
        // A SUSPEND further in stays: only the body's last statement goes.
        {"BEGIN\r\n  SUSPEND;\r\n  x = 1;\r\nEND", "BEGIN\r\n  SUSPEND;\r\n  x = 1;\r\nEND"},
        {"BEGIN\r\n  x = 1;\r\nEND", "BEGIN\r\n  x = 1;\r\nEND"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(withoutFinalSuspend(QString::fromLatin1(c.text)), QString::fromLatin1(c.expected))
            << c.text;

    // The same check on a real script: takeAt both removes and returns DeleniPobytu's
    // second-to-last line, which must be exactly "  SUSPEND;", so the expected text is the script
    // with only that line gone.
    const QStringList lines = serverScriptText(ServerScript::DeleniPobytu).split("\r\n");
    QStringList less = lines;
    ASSERT_EQ(less.takeAt(less.size() - 2), "  SUSPEND;");
    EXPECT_EQ(withoutFinalSuspend(lines.join("\r\n")), less.join("\r\n"));
}

// What step 6 sends, checked against the scripts' own words: a changed word,
// a lost line or a line end other than CR LF fails it.
TEST(ServerScriptText, HoldsTheScriptsLinesJoinedByCrLf) {
    struct Expected {
        ServerScript script;
        const char* opening; // the first lines, joined by CR LF
        const char* line;    // a whole line further in
    };
    // Each opening is checked as a prefix; for UzavreniVsechUctu it is the whole script, which the
    // check after the loop relies on.
    const Expected expected[] = {
        {ServerScript::PoklDenikInsert2,
         "CREATE or ALTER PROCEDURE REC_PoklDenikInsert2 (\r\n  ICisloSluzby INTEGER,\r\n"
         "  ICisloUctu INTEGER,\r\n  ICisloPokladny INTEGER,\r\n  ICastka NUMERIC(12,2),",
         "  SUSPEND;"},
        {ServerScript::DeleniPobytu,
         "CREATE or ALTER PROCEDURE REC_DPH_DeleniPobytu (\r\n  ICisloKlienta INTEGER,\r\n"
         "  IDatum DATE)\r\nAS",
         "  SUSPEND;"},
        {ServerScript::UzavreniUctu,
         "CREATE or ALTER PROCEDURE REC_DPH_UzavreniUctu (\r\n  ICisloUctu INTEGER,\r\n"
         "  IDatum DATE)\r\nRETURNS (",
         "  execute procedure REC_ZmenDUZP (:ICisloUctu, :IDatum - :CZakladniDatum + 1);"},
        {ServerScript::UzavreniVsechUctu,
         "CREATE OR ALTER PROCEDURE REC_DPH_UZAVRENIVSECHUCTU (\r\n  IDATUM DATE)\r\nAS\r\n"
         "  DECLARE VARIABLE ACISLOUCTU INTEGER;\r\n  DECLARE VARIABLE OCISLOUCTU INTEGER;\r\n"
         "BEGIN\r\n  for select A.CisloUctu from REC_CHECKHEAD A where A.Status < 2 into "
         ":ACISLOUCTU do\r\n  begin\r\n    select Max(OCisloUctu) from "
         "REC_DPH_UzavreniUctu(:ACisloUctu, :IDatum) into :OCISLOUCTU;\r\n  end\r\nEND",
         "BEGIN"},
        {ServerScript::CheckHeadDphTrigger,
         "CREATE or ALTER TRIGGER REC_CHECKHEAD_DPH_TRIGGER FOR REC_CHECKHEAD\r\n"
         "active BEFORE UPDATE POSITION 0",
         "END"},
    };
    for (const Expected& e : expected) {
        const QString text = serverScriptText(e.script);
        SCOPED_TRACE(serverScriptName(e.script).toStdString());
        // Failure output is cut to the first 300 characters.
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(e.opening))) << text.left(300).toStdString();
        // The line must match whole, including its two-space indent.
        EXPECT_TRUE(text.split(QStringLiteral("\r\n")).contains(QString::fromUtf8(e.line)));
        EXPECT_TRUE(text.endsWith(QLatin1String("\r\nEND")));
        // Flags any LF without a CR before it and any CR without an LF after it; with the endsWith
        // check, the text also has no trailing line end.
        EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[^\r]\n|\r[^\n]"))));
    }
    // The shortest script, whole.
    EXPECT_EQ(serverScriptText(ServerScript::UzavreniVsechUctu),
              QString::fromUtf8(expected[3].opening));
}

// Names come back trimmed and upper-case, joined by commas in RDB$PARAMETER_NUMBER order, so a
// reordered or renamed parameter fails.
TEST_F(Install, ObjectsExistWithTheirParametersInOrder) {
    struct Procedure {
        const char* name;
        const char* inputs;
        const char* outputs;
    };
    const Procedure procedures[] = {
        {"REC_POKLDENIKINSERT2",
         "ICISLOSLUZBY,ICISLOUCTU,ICISLOPOKLADNY,ICASTKA,ICASTKACIZI,IMENA,ISYSINFO,IINFO,IUSR,"
         "IKODRASTRU,ITYPFIN,"
         "IDATUMPRVNIOPERACE",
         "ORESULTID"},
        {"REC_DPH_DELENIPOBYTU", "ICISLOKLIENTA,IDATUM", ""},
        {"REC_DPH_UZAVRENIUCTU", "ICISLOUCTU,IDATUM", "OCISLOUCTU"},
        {"REC_DPH_UZAVRENIVSECHUCTU", "IDATUM", ""},
    };
    for (const Procedure& p : procedures) {
        SCOPED_TRACE(p.name);
        // %1 takes the procedure name and %2 the parameter type: 0 for inputs and 1 for outputs.
        // coalesce turns a list over no rows into '', so REC_DPH_DELENIPOBYTU, which has no
        // outputs, matches "".
        const QString params = QStringLiteral(
            "select coalesce(list(trim(RDB$PARAMETER_NAME), ','), '') from (select "
            "RDB$PARAMETER_NAME from "
            "RDB$PROCEDURE_PARAMETERS where RDB$PROCEDURE_NAME = '%1' and RDB$PARAMETER_TYPE = %2 "
            "order by RDB$PARAMETER_NUMBER)");
        // The first arg fills %1 and the chained second arg fills %2.
        EXPECT_EQ(value(params.arg(QLatin1String(p.name)).arg(0)), QLatin1String(p.inputs));
        EXPECT_EQ(value(params.arg(QLatin1String(p.name)).arg(1)), QLatin1String(p.outputs));
    }
    // Before update (type 3), active, position 0, on the account table.
    EXPECT_EQ(rows("select trim(RDB$RELATION_NAME), RDB$TRIGGER_TYPE, RDB$TRIGGER_SEQUENCE, "
                   "coalesce(RDB$TRIGGER_INACTIVE, 0) from RDB$TRIGGERS "
                   "where RDB$TRIGGER_NAME = 'REC_CHECKHEAD_DPH_TRIGGER'"),
              QStringList({"REC_CHECKHEAD | 3 | 0 | 0"}));
}

// 'X' is the execute privilege. The list is ordered by name, so the expected string is
// alphabetical, and a missing grant drops its name from it.
TEST_F(Install, GrantGivesTheApplicationRoleTheNewProcedures) {
    EXPECT_EQ(
        value("select list(trim(RDB$RELATION_NAME), ',') from (select RDB$RELATION_NAME from "
              "RDB$USER_PRIVILEGES where RDB$USER = 'VLW_APP_ROLE' and RDB$PRIVILEGE = 'X' and "
              "RDB$RELATION_NAME in ('REC_POKLDENIKINSERT2', 'REC_DPH_DELENIPOBYTU', "
              "'REC_DPH_UZAVRENIUCTU', 'REC_DPH_UZAVRENIVSECHUCTU') order by RDB$RELATION_NAME)"),
        "REC_DPH_DELENIPOBYTU,REC_DPH_UZAVRENIUCTU,REC_DPH_UZAVRENIVSECHUCTU,REC_POKLDENIKINSERT2");
}

TEST_F(Install, WholeStepRepeatsAndTheReplacedObjectsStillWork) {
    // The fixture has run step 6 once; a second run replaces every object.
    ASSERT_NO_FATAL_FAILURE(installScripts());
    // Exactly one row: the second install altered the trigger instead of adding another.
    EXPECT_EQ(number("select count(*) from RDB$TRIGGERS where RDB$TRIGGER_NAME = "
                     "'REC_CHECKHEAD_DPH_TRIGGER'"),
              1);

    // The trigger still re-rates on closing, and the closing procedure with
    // the cash-journal procedure under it still carries a debit over.
    openAccount(5201, 1013, "'CZK'", QString::number(Day31Dec2012));
    // Puts the single line item that the DPH check below reads, ID 61001, on account 5201.
    accountRow(61001, 5201, 1, 100, 100, "'CZK'", "15", "'UB'");
    // The closing procedure returns the number of the account the balance is carried into.
    const int newAccount =
        number("select OCisloUctu from REC_DPH_UzavreniUctu(5201, '31.12.2012')");
    // The closing updates REC_CHECKHEAD, and the before-update trigger is what re-rates this item.
    EXPECT_EQ(number("select DPH from REC_CHECKDTL where ID = 61001"), 14);
    // The debit of 100 leaves the closed account at 0 and appears in full on the new one.
    EXPECT_EQ(balance(5201), 0);
    EXPECT_EQ(balance(newAccount), 100);
}

} // namespace
