// Times the server-heavy procedures of the update on a hotel database, through
// the same code the window runs, without a display:
//
//   vlh_bench step7    DATABASE [options]   step 7 with option c over every
//                                           staying group (StayingGuests)
//   vlh_bench closeall DATABASE [options]   REC_DPH_UZAVRENIVSECHUCTU over
//                                           every open account
//   vlh_bench install  DATABASE [options]   only the scripts of step 6
//
// DATABASE is a connection string ("host/port:path" for a server, a path for
// the embedded engine). Options: --user NAME, --password TEXT, --log PATH (the
// run log, default bench.log in the working directory), --no-install (the
// server scripts are already there; otherwise they are installed first, as
// step 6 sends them). Prints one line of key=value figures; the exit code is
// 0 when the procedure ran without an engine error, 1 otherwise.

#include "db/Database.h"
#include "db/QueryCursor.h"
#include "db/RunLog.h"
#include "db/StatementRunner.h"
#include "sql/ServerScripts.h"
#include "update/StayingGuestStatements.h"
#include "update/StayingGuests.h"
#include "update/UnattendedView.h"
#include "update/UpdateContext.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <chrono>
#include <cstdio>
#include <exception>

namespace {

// The window's side of the procedures, minus the window: the option is c,
// the points where the window takes messages are counted, and nothing is
// shown.
class BenchView : public UnattendedView {
  public:
    int option = StayingGuests::SplitAndClose;
    long eventRounds = 0;

    void stepEnded(int, int) override { ++eventRounds; }
    void guestGroupDone() override { ++eventRounds; }
    int stayingGuestOption() const override { return option; }
};

struct Options {
    QString command;
    QString database;
    QString user = QStringLiteral("SYSDBA");
    QString password;
    QString logPath = QStringLiteral("bench.log");
    bool install = true;
};

int usage() {
    std::fputs("usage: vlh_bench step7|closeall|install DATABASE [--user NAME] [--password TEXT] "
               "[--log PATH] "
               "[--no-install]\n",
               stderr);
    return 2;
}

struct LogCounts {
    long statements = 0;
    long engineErrors = 0;
    QString firstError;
};

LogCounts countLog(const QString& path) {
    LogCounts counts;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return counts;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        if (line.contains(" | EXEC SQL       | ") || line.contains(" | SELECT SQL     | "))
            ++counts.statements;
        else if (line.contains(" | ENGINE ERROR   | ")) {
            if (counts.engineErrors++ == 0)
                counts.firstError = QString::fromLocal8Bit(line).trimmed();
        }
    }
    return counts;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

long number(StatementRunner& runner, const QString& sql) {
    bool ok = false;
    const long n = runner.selectValue(sql).value_or(QString()).toLong(&ok);
    return ok ? n : -1;
}

// Database pages this connection has asked the server's cache for (fetches)
// and that the cache had to read from the file for it (reads), so far: counts
// of work done that, unlike time, other load on the machine does not change.
struct PageCounts {
    long fetches = 0;
    long reads = 0;
};

PageCounts pageCounts(StatementRunner& runner) {
    const QString stats = QStringLiteral(
        " from MON$ATTACHMENTS a join MON$IO_STATS s on s.MON$STAT_ID = a.MON$STAT_ID "
        "where a.MON$ATTACHMENT_ID = CURRENT_CONNECTION");
    return {number(runner, QStringLiteral("select s.MON$PAGE_FETCHES") + stats),
            number(runner, QStringLiteral("select s.MON$PAGE_READS") + stats)};
}

int run(const Options& options) {
    Database database;
    // An empty user name or password is left out, as the embedded engine wants it.
    auto unlessEmpty = [](const QString& value) {
        return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
    };
    database.setSettings(
        {options.database, unlessEmpty(options.user), unlessEmpty(options.password)});
    QFile::remove(options.logPath);
    RunLog log(options.logPath);
    StatementRunner runner(database, log);
    BenchView view;
    UpdateContext context{runner, log, view};

    if (options.install || options.command == QLatin1String("install")) {
        for (ServerScript script : InstallOrder)
            runner.execute(serverScriptText(script));
        runner.execute(applicationRoleGrant());
        const LogCounts installed = countLog(options.logPath);
        if (installed.engineErrors > 0) {
            std::fprintf(stderr, "vlh_bench: installing the scripts failed: %s\n",
                         qPrintable(installed.firstError));
            return 1;
        }
    }
    if (options.command == QLatin1String("install"))
        return 0;

    if (options.command == QLatin1String("step7")) {
        const long groups = number(runner, StayingGuestStatements::groupCountQuery());
        QueryCursor cursor(database, StayingGuestStatements::groupQuery());
        const PageCounts pagesBefore = pageCounts(runner);
        const LogCounts before = countLog(options.logPath);
        const auto start = std::chrono::steady_clock::now();
        StayingGuests(context, cursor).process();
        const double seconds = secondsSince(start);
        const LogCounts after = countLog(options.logPath);
        const PageCounts pagesAfter = pageCounts(runner);
        const long left = number(runner, StayingGuestStatements::groupCountQuery());
        const double perGroup = groups > 0 ? 1.0 / double(groups) : 0.0;
        std::printf(
            "step7 groups=%ld treated=%ld seconds=%.3f per_group_ms=%.3f per_group_fetches=%.0f "
            "per_group_reads=%.1f statements=%ld engine_errors=%ld groups_left=%ld\n",
            groups, view.eventRounds, seconds, seconds * 1000.0 * perGroup,
            double(pagesAfter.fetches - pagesBefore.fetches) * perGroup,
            double(pagesAfter.reads - pagesBefore.reads) * perGroup,
            after.statements - before.statements, after.engineErrors - before.engineErrors, left);
        if (after.engineErrors > before.engineErrors)
            std::fprintf(stderr, "vlh_bench: %s\n", qPrintable(after.firstError));
        return after.engineErrors == before.engineErrors && view.eventRounds == groups && left == 0
                   ? 0
                   : 1;
    }

    const long open =
        number(runner, QStringLiteral("select count(*) from REC_CHECKHEAD where Status < 2"));
    const long closedBefore =
        number(runner, QStringLiteral("select count(*) from REC_CHECKHEAD where Status = 2"));
    const PageCounts pagesBefore = pageCounts(runner);
    const auto start = std::chrono::steady_clock::now();
    const bool done = runner.execute(
        QStringLiteral("execute procedure REC_DPH_UZAVRENIVSECHUCTU(\"31.12.2012\")"));
    const double seconds = secondsSince(start);
    const PageCounts pagesAfter = pageCounts(runner);
    const long closedAfter =
        number(runner, QStringLiteral("select count(*) from REC_CHECKHEAD where Status = 2"));
    const double perAccount = open > 0 ? 1.0 / double(open) : 0.0;
    std::printf("closeall accounts=%ld closed=%ld seconds=%.3f per_account_ms=%.3f "
                "per_account_fetches=%.0f "
                "per_account_reads=%.1f engine_errors=%d\n",
                open, closedAfter - closedBefore, seconds, seconds * 1000.0 * perAccount,
                double(pagesAfter.fetches - pagesBefore.fetches) * perAccount,
                double(pagesAfter.reads - pagesBefore.reads) * perAccount, done ? 0 : 1);
    if (!done)
        std::fprintf(stderr, "vlh_bench: %s\n", qPrintable(countLog(options.logPath).firstError));
    return done && closedAfter - closedBefore == open ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return usage();
    Options options;
    options.command = args[1];
    options.database = args[2];
    if (options.command != QLatin1String("step7") && options.command != QLatin1String("closeall") &&
        options.command != QLatin1String("install"))
        return usage();
    for (qsizetype i = 3; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("--user") && hasValue)
            options.user = args[++i];
        else if (a == QLatin1String("--password") && hasValue)
            options.password = args[++i];
        else if (a == QLatin1String("--log") && hasValue)
            options.logPath = args[++i];
        else if (a == QLatin1String("--no-install"))
            options.install = false;
        else
            return usage();
    }
    try {
        return run(options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vlh_bench: %s\n", error.what());
        return 1;
    }
}
