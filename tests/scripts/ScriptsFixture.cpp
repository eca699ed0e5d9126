/*
 * Sets up a fresh sample-hotel database with the server scripts installed. It also gives helpers
 * that send SQL through the runner, read results back as text, and write accounts, account rows
 * and cash-journal entries with chosen columns. SetUp runs the base database setup and then
 * installScripts, so every helper works on a database where all scripts and the role grant were
 * accepted. Most helpers use runner_ and report a refusal as a non-fatal failure that carries the
 * newest engine error from the run log. rows reads directly over db_, and execAs uses its own
 * connection and log for another user.
 */
#include "ScriptsFixture.h"

#include "db/EngineError.h"
#include "db/FbApi.h"
#include "db/FieldText.h"
#include "db/Statement.h"
#include "sql/ServerScripts.h"

#include <cstring>

void ScriptsTest::SetUp() {
    DatabaseTest::SetUp();
    // If the base setup skipped the test or failed fatally, there is no database to install into,
    // so the scripts are not attempted.
    if (IsSkipped() || HasFatalFailure())
        return;
    // An ASSERT inside installScripts only returns from that helper; wrapping the call here makes
    // SetUp itself stop, so the test body does not run after a refused script.
    ASSERT_NO_FATAL_FAILURE(installScripts());
}

void ScriptsTest::installScripts() {
    // The scripts are sent in InstallOrder, and the grant is sent only after every script was
    // accepted.
    for (ServerScript script : InstallOrder) {
        const QString text = serverScriptText(script);
        // An empty script text fails here, with the script's name, instead of being sent to the
        // server.
        ASSERT_FALSE(text.isEmpty()) << serverScriptName(script).toStdString();
        ASSERT_TRUE(runner_->execute(text))
            << serverScriptName(script).toStdString() << ": " << lastEngineError();
    }
    ASSERT_TRUE(runner_->execute(applicationRoleGrant())) << lastEngineError();
}

std::string ScriptsTest::lastEngineError() const {
    const QStringList lines = log();
    // Walks from the end of the log, so the newest error line is returned when a run logged
    // several.
    for (qsizetype i = lines.size() - 1; i >= 0; --i)
        if (lines[i].startsWith(QLatin1String(StatementRunner::ErrorLabel)))
            return lines[i].toStdString();
    // This fallback keeps the failure output readable when a refusal left no error line.
    return "(no engine error logged)";
}

void ScriptsTest::exec(const QString& sql) {
    // The failure is non-fatal, so the test goes on after a refused statement; the output shows
    // the statement and the newest engine error.
    EXPECT_TRUE(runner_->execute(sql)) << sql.toStdString() << "\n" << lastEngineError();
}

QString ScriptsTest::value(const QString& sql) {
    const std::optional<QString> v = runner_->selectValue(sql);
    EXPECT_TRUE(v.has_value()) << sql.toStdString() << "\n" << lastEngineError();
    // On refusal, RefusedValue is returned, so number and amount still parse it and may report a
    // second failure.
    return v.value_or(RefusedValue);
}

int ScriptsTest::number(const QString& sql) {
    const QString v = value(sql);
    bool ok = false;
    // QString::toInt gives 0 when ok is false, so a result that is not a number makes this return
    // 0 alongside the failure.
    const int n = v.toInt(&ok);
    EXPECT_TRUE(ok) << sql.toStdString() << " gave \"" << v.toStdString() << "\"";
    return n;
}

double ScriptsTest::amount(const QString& sql) {
    const QString v = value(sql);
    bool ok = false;
    const double d = v.toDouble(&ok);
    EXPECT_TRUE(ok) << sql.toStdString() << " gave \"" << v.toStdString() << "\"";
    return d;
}

QStringList ScriptsTest::rows(const QString& sql) {
    QStringList out;
    try {
        // Reads over the fixture's own connection, opening it on first use, rather than through
        // the statement runner.
        if (!db_.connected())
            db_.open();
        fb::Transaction transaction = db_.startReadTransaction();
        fb::Statement statement(db_.attachment(), transaction.get(), sql);
        fb::Ref<Firebird::IResultSet> cursor = statement.openCursor();
        const unsigned columns = statement.columnCount();
        // An EngineError from any step ends the read as a non-fatal failure, and the rows gathered
        // so far are still returned.
        fb::guarded([&] {
            fb::Status status;
            Firebird::IMessageMetadata* meta = statement.outputMetadata();
            while (cursor->fetchNext(&status, statement.row()) == Firebird::IStatus::RESULT_OK) {
                QStringList fields;
                for (unsigned i = 0; i < columns; ++i) {
                    short isNull = 0;
                    // The 16-bit null indicator is copied out of the raw row buffer at the
                    // column's null offset.
                    std::memcpy(&isNull, statement.row() + meta->getNullOffset(&status, i),
                                sizeof isNull);
                    fields << (isNull ? QStringLiteral("<null>")
                                      : fieldText(db_.attachment(), transaction.get(), meta, i,
                                                  statement.row()));
                }
                out << fields.join(QStringLiteral(" | "));
            }
            // The cursor is closed inside the guarded block, so an error on closing is reported
            // the same way as one on fetching.
            cursor->close(&status);
            cursor.release();
        });
    } catch (const EngineError& e) {
        ADD_FAILURE() << sql.toStdString() << "\n" << e.message().toStdString();
    }
    return out;
}

int ScriptsTest::generator(const char* name) {
    // gen_id with a step of 0 returns the current value without changing it, so reading it does
    // not shift the numbers a procedure takes next.
    return number(
        QStringLiteral("select gen_id(%1, 0) from rdb$database").arg(QLatin1String(name)));
}

void ScriptsTest::setTriggerActive(bool active) {
    exec(QStringLiteral("alter trigger REC_CHECKHEAD_DPH_TRIGGER %1")
             .arg(active ? "active" : "inactive"));
}

void ScriptsTest::openAccount(int number, int client, const QString& mena, const QString& duzp,
                              const QString& status) {
    // The arguments are SQL literals: text must carry its own quotes, and "null" inserts NULL.
    // Selecting from rdb$database with a left join inserts one row even for an unknown client,
    // whose name is then NULL.
    exec(QStringLiteral(
             "insert into REC_CHECKHEAD (CisloUctu, CisloKlienta, JmenoKlienta, Status, Mena, "
             "CisloPokladny, REC_DUZP, Datum_PoslOper, Usr) "
             "select %1, %2, JmenoKlienta, %3, %4, 2, %5, '30.12.2012 10:00', 'RECEPCE' "
             "from rdb$database left join REC_MM_KLIENT on CisloKlienta = %2")
             .arg(number)
             .arg(client)
             .arg(status, mena, duzp));
}

void ScriptsTest::accountRow(int id, int account, int service, double trzba, double trzbaGar,
                             const QString& mena, const QString& dph, const QString& kodRastru,
                             const QString& sysInfo) {
    // Amounts are written in fixed notation with four decimals, e.g. 925.5 as 925.5000; the four
    // text arguments fill %6 to %9 as given.
    exec(QStringLiteral(
             "insert into REC_CHECKDTL (ID, CisloUctu, CisloSluzby, CisloPokladny, Datum, Pocet, "
             "Trzba, TrzbaGar, Mena, DPH, KODRASTRU, SysInfo, Usr) "
             "values (%1, %2, %3, 2, '30.12.2012 10:00', 1, %4, %5, %6, %7, %8, %9, 'RECEPCE')")
             .arg(id)
             .arg(account)
             .arg(service)
             .arg(trzba, 0, 'f', 4)
             .arg(trzbaGar, 0, 'f', 4)
             .arg(mena, dph, kodRastru, sysInfo));
}

void ScriptsTest::payment(int id, int account, double castka, double castkaCizi,
                          const QString& mena) {
    // The ID also fills Poradi. The desk, service 343, operation code 'R', raster 'ZZ' and the
    // empty SysInfo are fixed.
    exec(QStringLiteral(
             "insert into REC_PoklDenik (ID, CisloPokladny, Poradi, Status, DatumOperace, Mena, "
             "TypFin, "
             "CisloSluzby, KodOperace, CisloUctu, Castka, CastkaCizi, Usr, Rastr, SysInfo, "
             "CisloPokladnyPrvni) values (%1, 2, %1, 0, '29.12.2012 10:00', %2, 1, 343, 'R', %3, "
             "%4, %5, "
             "'RECEPCE', 'ZZ', '', 2)")
             .arg(id)
             .arg(mena)
             .arg(account)
             .arg(castka, 0, 'f', 4)
             .arg(castkaCizi, 0, 'f', 4));
}

void ScriptsTest::grantEverythingTo(const QString& user) {
    // One execute block grants on every non-system table, procedure, function, generator and
    // exception; a NULL system flag counts as user-defined.
    exec(QStringLiteral("execute block as declare n varchar(31); begin "
                        "for select trim(RDB$RELATION_NAME) from RDB$RELATIONS where "
                        "coalesce(RDB$SYSTEM_FLAG, 0) = 0 into :n do "
                        "  execute statement 'grant all on ' || n || ' to %1'; "
                        "for select trim(RDB$PROCEDURE_NAME) from RDB$PROCEDURES where "
                        "coalesce(RDB$SYSTEM_FLAG, 0) = 0 into :n do "
                        "  execute statement 'grant execute on procedure ' || n || ' to %1'; "
                        "for select trim(RDB$FUNCTION_NAME) from RDB$FUNCTIONS where "
                        "coalesce(RDB$SYSTEM_FLAG, 0) = 0 into :n do "
                        "  execute statement 'grant execute on function ' || n || ' to %1'; "
                        "for select trim(RDB$GENERATOR_NAME) from RDB$GENERATORS where "
                        "coalesce(RDB$SYSTEM_FLAG, 0) = 0 into :n do "
                        "  execute statement 'grant usage on generator ' || n || ' to %1'; "
                        "for select trim(RDB$EXCEPTION_NAME) from RDB$EXCEPTIONS where "
                        "coalesce(RDB$SYSTEM_FLAG, 0) = 0 into :n do "
                        "  execute statement 'grant usage on exception ' || n || ' to %1'; "
                        "end")
             .arg(user));
}

bool ScriptsTest::execAs(const QString& user, const QString& sql) {
    // Opens a separate connection as that user with no password, its own other-user.log and its
    // own runner, so its lines do not mix with the fixture's log.
    Database other;
    other.setSettings({dbPath(), user, std::nullopt});
    other.setLockTimeoutSeconds(2);
    RunLog otherLog(dir_.filePath(QStringLiteral("other-user.log")));
    StatementRunner runner(other, otherLog);
    const bool done = runner.execute(sql);
    // On refusal, the whole log of that connection is attached, because lastEngineError reads only
    // the fixture's log.
    if (!done)
        ADD_FAILURE() << user.toStdString() << ": "
                      << logMessages(otherLog.path()).join('\n').toStdString();
    return done;
}

double ScriptsTest::balance(int account) {
    return amount(QStringLiteral("select OZustatek from REC_ZustatekUctu(%1)").arg(account));
}

double ScriptsTest::balanceInAccountCurrency(int account) {
    return amount(QStringLiteral("select OZustatek from REC_ZustatekUctuG(%1)").arg(account));
}

std::optional<double> accountCurrencyTag(const QString& sysInfo) {
    // Example: "X#G(12.5#G)" (length 11) ends with "#G)" and its last "#G(" is at 1, so mid(4, 11
    // - 3 - 4) gives "12.5".
    if (!sysInfo.endsWith(QLatin1String("#G)")))
        return std::nullopt;
    const qsizetype open = sysInfo.lastIndexOf(QLatin1String("#G("));
    if (open < 0)
        return std::nullopt;
    bool ok = false;
    const double v = sysInfo.mid(open + 3, sysInfo.size() - 3 - (open + 3)).toDouble(&ok);
    // An empty or non-numeric amount, as in "#G(#G)", gives none rather than 0.
    if (!ok)
        return std::nullopt;
    return v;
}

QString withoutAccountCurrencyTag(const QString& sysInfo) {
    // Unlike accountCurrencyTag, this cuts at the last "#G(" whether or not the text ends with a
    // tag; text without one comes back whole.
    const qsizetype open = sysInfo.lastIndexOf(QLatin1String("#G("));
    return open < 0 ? sysInfo : sysInfo.left(open);
}
