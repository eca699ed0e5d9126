/*
 * Keeps one row per update run in the hotel database's run table. prepare() stores what runs;
 * start() makes the table or its generator on first use, then inserts a start row numbered by the
 * generator. finish() later fills in the end, counts and result on the run's own attachment.
 * finishInterruptedAtOnce(), called from the signal watcher's thread, writes an interrupted end on
 * an attachment of its own. openId_ is swapped to zero by whichever of these two gets there first,
 * so only that one updates the row. readRunRecord() and RecordedRun::displayText() read the rows
 * back and render them in Czech, passing each stored value through oneLine.
 */
#include "update/RunRecord.h"

#include "db/Database.h"
#include "db/EngineError.h"
#include "db/FieldText.h"
#include "db/ReadOnlyQueries.h"
#include "db/RunLog.h"
#include "db/SqlText.h"
#include "db/Statement.h"
#include "text/CzechText.h"
#include "text/OneLine.h"
#include "update/ToolTableRights.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSysInfo>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include <pwd.h>
#include <unistd.h>

namespace {

QString table() {
    return QLatin1String(RunRecord::TableName);
}

// The names stored in VYSLEDEK, without diacritics; endText() below must list the same seven
// strings to show them with diacritics. "?" covers a value outside the enum.
const char* endName(RunRecord::End end) {
    switch (end) {
    case RunRecord::End::Finished:
        return "dokoncen";
    case RunRecord::End::FinishedWithErrors:
        return "dokoncen s chybami";
    case RunRecord::End::Interrupted:
        return "prerusen signalem";
    case RunRecord::End::ConnectionLost:
        return "ztraceno spojeni";
    case RunRecord::End::Cancelled:
        return "zrusen obsluhou";
    case RunRecord::End::HeldElsewhere:
        return "zastaven jinym behem";
    case RunRecord::End::ErrorEscaped:
        return "ukoncen chybou";
    }
    return "?";
}

// The stored end in the operator's words.
QString endText(const QString& stored) {
    // Searched in order; a stored value not in the list, such as one a user wrote by hand, is
    // shown as it stands, cut by oneLine to 40 characters.
    static const QList<QPair<QString, QString>> words = {
        {QStringLiteral("dokoncen"), QStringLiteral("dokončen")},
        {QStringLiteral("dokoncen s chybami"), QStringLiteral("dokončen s chybami")},
        {QStringLiteral("prerusen signalem"), QStringLiteral("přerušen signálem")},
        {QStringLiteral("ztraceno spojeni"), QStringLiteral("ztraceno spojení")},
        {QStringLiteral("zrusen obsluhou"), QStringLiteral("zrušen obsluhou")},
        {QStringLiteral("zastaven jinym behem"), QStringLiteral("zastaven jiným během")},
        {QStringLiteral("ukoncen chybou"), QStringLiteral("ukončen chybou")},
    };
    for (const auto& [name, text] : words)
        if (name == stored)
            return text;
    return oneLine(stored, 40);
}

// What ran in the operator's words: the record keeps it without diacritics,
// as the log does.
QString whatText(const QString& stored) {
    // Only the prefix is translated; the rest is kept, so "uplna aktualizace, volba c" becomes
    // "celá aktualizace, volba c".
    const QString full = QStringLiteral("uplna aktualizace");
    if (stored.startsWith(full))
        return QStringLiteral("celá aktualizace") + oneLine(stored.mid(full.size()), 100);
    return oneLine(stored, 100);
}

// The role as the pre-flight names it: a run without one is "bez role".
QString roleText(const QString& role) {
    // NONE is what Firebird's CURRENT_ROLE gives when no role was used, so it reads the same as an
    // empty role.
    if (role.isEmpty() || role == QLatin1String("NONE"))
        return QStringLiteral("bez role");
    return QStringLiteral("role ") + oneLine(role, 63);
}

QString systemUser() {
    // Name of the effective user from the password database; without an entry, the USER variable,
    // and "?" when that is unset too.
    if (const passwd* entry = ::getpwuid(::geteuid()))
        return QString::fromLocal8Bit(entry->pw_name);
    return qEnvironmentVariable("USER", QStringLiteral("?"));
}

} // namespace

RunRecord::RunRecord(Database& connection, const RunLog* log)
    : connection_(connection), log_(log) {}

// Resetting id_ makes a new start() possible on the same object; start() does nothing until
// prepare() has been called.
void RunRecord::prepare(const QString& what) {
    what_ = what;
    prepared_ = true;
    id_.reset();
    problem_.clear();
}

// Looks in RDB$GENERATORS in its own read transaction and returns when the generator is already
// there, so the seeding below happens only once.
void RunRecord::makeGenerator() {
    {
        fb::Transaction transaction = connection_.startReadTransaction();
        fb::Statement statement(
            connection_.attachment(), transaction.get(),
            QStringLiteral("select count(*) from RDB$GENERATORS where RDB$GENERATOR_NAME = '%1'")
                .arg(QLatin1String(GeneratorName)));
        if (fetchRowsAsText(statement, 1).value(0).value(0) != QLatin1String("0"))
            return;
    }
    try {
        fb::Transaction transaction = connection_.startStatementTransaction();
        fb::Statement(connection_.attachment(), transaction.get(),
                      QStringLiteral("create generator %1").arg(QLatin1String(GeneratorName)))
            .execute();
        transaction.commit();
    } catch (const EngineError& error) {
        // Any other engine error is taken as a concurrent creation; the seeding and grant are then
        // left to the run that made it.
        if (error.connectionLost())
            throw;
        return; // another run made it at the same moment
    }
    // It starts above the rows the older numbering wrote, leaving out a
    // number no run could have reached.
    fb::Transaction transaction = connection_.startStatementTransaction();
    {
        // gen_id moves the fresh generator on by the highest existing ID. With rows 1 to 37, the
        // generator moves by 37, so the start row's gen_id(…, 1) yields 38. The fetch only forces
        // the select to run; its value is not used.
        fb::Statement statement(
            connection_.attachment(), transaction.get(),
            QStringLiteral("select gen_id(%2, (select coalesce(max(ID), 0) from %1 where ID "
                           "between 1 and 1000000000)) from RDB$DATABASE")
                .arg(table(), QLatin1String(GeneratorName)));
        fetchRowsAsText(statement, 1);
    }
    transaction.commit();
    // Runs after the commit, so that the generator it names exists.
    grantNewToolTable(connection_, table(), GrantWaitSeconds, QLatin1String(GeneratorName));
}

// Uses its own read transaction, so it also sees a table that another run committed after this
// run's failed create.
bool RunRecord::tableExists() {
    fb::Transaction transaction = connection_.startReadTransaction();
    fb::Statement statement(
        connection_.attachment(), transaction.get(),
        QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = '%1'")
            .arg(table()));
    return fetchRowsAsText(statement, 1).value(0).value(0) != QLatin1String("0");
}

// Table and generator are made in one transaction: both are committed or neither is, and a new
// table never lacks its generator.
void RunRecord::makeTable() {
    bool made = false;
    try {
        fb::Transaction transaction = connection_.startStatementTransaction();
        fb::Statement(
            connection_.attachment(), transaction.get(),
            QStringLiteral(
                "create table %1 (ID integer not null primary key, ZACATEK date, KONEC date, "
                "BEH varchar(100) character set UTF8, POCITAC varchar(255) character set UTF8, "
                "PROGRAM varchar(255) character set UTF8, PID integer, "
                "SYS_UZIVATEL varchar(63) character set UTF8, UZIVATEL varchar(63) character "
                "set UTF8, DB_ROLE varchar(63) character set UTF8, ODESLANO integer, SELHALO "
                "integer, VYSLEDEK varchar(40) character set UTF8)")
                .arg(table()))
            .execute();
        fb::Statement(connection_.attachment(), transaction.get(),
                      QStringLiteral("create generator %1").arg(QLatin1String(GeneratorName)))
            .execute();
        transaction.commit();
        made = true;
    } catch (const EngineError& error) {
        // Another run made it at the same moment: it is there all the same.
        if (error.connectionLost() || !tableExists())
            throw;
    }
    // The same rights as the update lock's table: those who may run the
    // update, never PUBLIC.
    if (made)
        grantNewToolTable(connection_, table(), GrantWaitSeconds, QLatin1String(GeneratorName));
}

// Returns unless prepare() came first and no row is open yet. Clearing prepared_ before anything
// can fail means a failed start is not retried within the same run.
void RunRecord::start() noexcept {
    if (!prepared_ || id_)
        return;
    prepared_ = false;
    // The program's own path from /proc/self/exe; empty when it cannot be resolved.
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    // One execute block takes the next number and inserts the row, so the number comes back
    // without a second query. Each text is cut to its column's size. The host name is cut to 200,
    // leaving room in the 255-character POCITAC for the client address the server appends. The
    // program path keeps its last 255 characters.
    const QString insert =
        QStringLiteral(
            "execute block returns (NOVE_ID integer) as begin "
            "NOVE_ID = gen_id(%7, 1); "
            "insert into %1 (ID, ZACATEK, BEH, POCITAC, PROGRAM, PID, SYS_UZIVATEL, UZIVATEL, "
            "DB_ROLE) values (:NOVE_ID, CURRENT_TIMESTAMP, %2, %3 || coalesce(' (' || "
            "rdb$get_context('SYSTEM', 'CLIENT_ADDRESS') || ')', ''), %4, %5, %6, CURRENT_USER, "
            "CURRENT_ROLE); suspend; end")
            .arg(table(), sqlText(what_.left(100)), sqlText(QSysInfo::machineHostName().left(200)),
                 sqlText(program.right(255)))
            .arg(::getpid())
            .arg(sqlText(systemUser().left(63)))
            .arg(QLatin1String(GeneratorName));
    try {
        connection_.forgetIfLost([&] {
            if (!tableExists())
                makeTable();
            else
                makeGenerator();
            fb::Transaction transaction = connection_.startStatementTransaction();
            QString id;
            {
                fb::Statement statement(connection_.attachment(), transaction.get(), insert);
                id = fetchRowsAsText(statement, 1).value(0).value(0);
            }
            transaction.commit();
            // openId_ publishes the row to the watcher's thread. generationAtStart_ lets finish()
            // tell whether the connection was made again during the run.
            id_ = id.toLongLong();
            openId_ = *id_;
            generationAtStart_ = connection_.generation();
        });
    } catch (const std::exception& error) {
        // Any failure, the table's creation included, becomes lastProblem() and a log line; the
        // run itself goes on.
        problem_ = QString::fromUtf8(error.what());
        if (log_)
            log_->write(QLatin1String(ProblemLabel) +
                        QStringLiteral("Zaznam behu v databazi nelze zapsat, beh pokracuje: ") +
                        oneLine(problem_));
    }
}

void RunRecord::finish(const QString& what, End end, int sent, int failed,
                       qint64 endedMsAgo) noexcept {
    // Cleared on every path, so a finish after a failed start also ends the prepared state.
    prepared_ = false;
    if (!id_)
        return;
    // The watcher's thread no longer writes this row: the run ends here.
    std::int64_t open = *id_;
    // If the watcher's thread already swapped openId_ to zero and wrote an interrupted end, finish
    // writes nothing and only forgets the row.
    if (!openId_.compare_exchange_strong(open, 0)) {
        id_.reset();
        return;
    }
    // Only Finished with failed statements is reclassified. The run counts as ConnectionLost when
    // it is disconnected now or the connection's generation changed since start, else as
    // FinishedWithErrors.
    if (end == End::Finished && failed > 0)
        end = !connection_.connected() || connection_.generation() != generationAtStart_
                  ? End::ConnectionLost
                  : End::FinishedWithErrors;
    // The server's clock, less the time since the run's work ended
    // (fractions of a day, as dialect 1 counts).
    const QString ended = endedMsAgo > 0 ? QStringLiteral("CURRENT_TIMESTAMP - %1")
                                               .arg(double(endedMsAgo) / 86400000.0, 0, 'f', 10)
                                         : QStringLiteral("CURRENT_TIMESTAMP");
    // The end name goes in quoted without sqlText; it is always one of endName's fixed strings.
    const QString update = QStringLiteral("update %1 set KONEC = %7, BEH = %2, ODESLANO = %3, "
                                          "SELHALO = %4, VYSLEDEK = '%5' where ID = %6")
                               .arg(table(), sqlText(what.left(100)))
                               .arg(sent)
                               .arg(failed)
                               .arg(QLatin1String(endName(end)))
                               .arg(*id_)
                               .arg(ended);
    try {
        connection_.withAttachment([&] {
            fb::Transaction transaction = connection_.startStatementTransaction();
            fb::Statement(connection_.attachment(), transaction.get(), update).execute();
            transaction.commit();
        });
        // problem_ is cleared or set, and id_ is reset either way, so a second finish() writes
        // nothing.
        problem_.clear();
    } catch (const std::exception& error) {
        problem_ = QString::fromUtf8(error.what());
    }
    id_.reset();
}

// The exchange takes the row: when finish() got there first, or no start row is open, nothing is
// written. Only KONEC and VYSLEDEK are set, so the counts stay empty; displayText() shows such a
// row without them.
void RunRecord::finishInterruptedAtOnce(int waitMs) noexcept {
    const std::int64_t id = openId_.exchange(0);
    if (id == 0)
        return;
    const QString update =
        QStringLiteral("update %1 set KONEC = CURRENT_TIMESTAMP, VYSLEDEK = '%2' where ID = %3")
            .arg(table(), QLatin1String(endName(End::Interrupted)))
            .arg(id);
    // The settings are read here, on this thread, and copied: the thread
    // below may outlive this call if the server does not answer in time.
    const ConnectionSettings settings = connection_.settings();
    const QString target = connection_.connectionString();
    try {
        auto written = std::make_shared<std::promise<void>>();
        std::future<void> done = written->get_future();
        // Everything the thread uses is captured by value, with the promise in a shared_ptr, so
        // the detached thread stays valid after this call returns.
        std::thread([settings, target, update, written] {
            try {
                Database own(settings, target);
                own.open();
                fb::Transaction transaction = own.startStatementTransaction();
                fb::Statement(own.attachment(), transaction.get(), update).execute();
                transaction.commit();
            } catch (...) {
                // The program ends all the same; the run stays unfinished.
            }
            // Set whether or not the update succeeded, so the wait below ends as soon as the
            // thread is done.
            written->set_value();
        }).detach();
        // A timeout does not stop the thread; the caller simply proceeds.
        done.wait_for(std::chrono::milliseconds(waitMs));
    } catch (...) {
        // No thread could be made: the record stays unfinished.
    }
}

QString czechDateTime(const QString& iso) {
    // Only the first 19 characters are parsed, so fractions of a second that follow are ignored;
    // text that does not parse is shown as stored, up to 30 characters.
    const QDateTime when = QDateTime::fromString(iso.left(19), Qt::ISODate);
    if (!when.isValid())
        return oneLine(iso, 30);
    return operatorDateTime(when);
}

QString RecordedRun::displayText() const {
    const QString when = czechDateTime(started);
    QString ending;
    // Three forms: no end written, an end without counts (see finishInterruptedAtOnce), and an end
    // with counts.
    if (!finished()) {
        ending = QStringLiteral("nedokončen (bez záznamu o konci: program ukončen, spojení "
                                "ztraceno, nebo běh ještě trvá)");
    } else if (sent.isEmpty()) {
        // Ended at once by a second signal: the counts were never written.
        ending = QStringLiteral("%1 %2").arg(endText(end), czechDateTime(ended));
    } else {
        ending =
            QStringLiteral("%1 %2, odesláno příkazů %3, selhalo %4")
                .arg(endText(end), czechDateTime(ended), oneLine(sent, 12), oneLine(failed, 12));
    }
    return QStringLiteral("%1 %2: %3 (uživatel %4, %5, počítač %6, program %7, PID %8, "
                          "systémový uživatel %9)")
        .arg(when, whatText(what), ending, oneLine(databaseUser, 63), roleText(role),
             oneLine(computer, 255), oneLine(program, 255), oneLine(pid, 12),
             oneLine(systemUser, 63));
}

QList<RecordedRun> readRunRecord(ReadOnlyQueries& queries, int limit) {
    // A database without the table gives an empty list instead of an engine error from the select
    // below.
    if (queries.number(
            QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = '%1'")
                .arg(table())) == 0)
        return {};
    QList<RecordedRun> runs;
    // Newest first by start time; rows without a start come last, and rows with equal starts are
    // ordered by ID.
    const QList<QStringList> rows = queries.rows(
        QStringLiteral("select first %1 ID, ZACATEK, KONEC, BEH, POCITAC, PROGRAM, PID, "
                       "SYS_UZIVATEL, UZIVATEL, DB_ROLE, ODESLANO, SELHALO, VYSLEDEK from %2 "
                       "order by ZACATEK desc nulls last, ID desc")
            .arg(limit)
            .arg(table()));
    for (const QStringList& row : rows) {
        RecordedRun run;
        // Must follow the order of the select's columns. A missing column becomes an empty string
        // through row.value().
        QString* fields[] = {&run.id,           &run.started, &run.ended, &run.what,
                             &run.computer,     &run.program, &run.pid,   &run.systemUser,
                             &run.databaseUser, &run.role,    &run.sent,  &run.failed,
                             &run.end};
        for (int i = 0; i < int(std::size(fields)); ++i)
            *fields[i] = row.value(i).trimmed();
        runs << run;
    }
    return runs;
}
