// A stand-in for the fleet's worker in the scheduler's tests: reads the same
// order and answers in the same protocol, and behaves by the hotel's name:
// ok-* ends well, pending-* waits for 1.1.2013, fail-* fails, down-* finds
// its server not answering, hang-* starts a child in its group and never
// ends, crash-* aborts, trap-* waits for SIGTERM and ends as interrupted.
// It notes in its hotel folder what the tests look at: its process group,
// how many workers of its server (the database's host) ran beside it, and
// whether it saw the password anywhere but in its order.
#include "fleet/WorkerProtocol.h"

#include <QDir>
#include <QFile>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

extern char** environ;

namespace {

volatile std::sig_atomic_t terminated = 0;

void note(const QString& path, const QByteArray& text) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text);
}

void send(const QByteArray& line) {
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QByteArray input;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0)
        input.append(buffer, static_cast<qsizetype>(n));
    const std::optional<WorkerOrder> order = decodeOrder(input);
    if (!order)
        return 2;
    const QDir dir(order->hotelDir);
    QDir().mkpath(dir.path());
    const QDir running(
        QDir(dir.filePath("..")).filePath("running-" + order->database.section(':', 0, 0)));
    QDir().mkpath(running.path());
    note(running.filePath(order->hotel), "");
    note(dir.filePath("seen-running"), QByteArray::number(running.entryList(QDir::Files).size()));
    note(dir.filePath("group"), ::getpgid(0) == ::getpid() ? "own" : "shared");

    const QByteArray password = order->password.value_or(QString()).toUtf8();
    bool leaked = false;
    for (int i = 0; i < argc; ++i)
        leaked = leaked || (!password.isEmpty() && std::strstr(argv[i], password.constData()));
    for (char** e = environ; *e; ++e)
        leaked = leaked || (!password.isEmpty() && std::strstr(*e, password.constData()));
    note(dir.filePath("password-seen-outside-order"), leaked ? "yes" : "no");

    const Fleet::Phase phase = order->phases.first();
    const QString& name = order->hotel;
    send(phaseBeganLine(phase));
    int code = 0;
    if (name.startsWith("ok-")) {
        ::usleep(200 * 1000);
        send(phaseEndedLine({phase, Fleet::State::Ok, 0, 0.2, "ok"}));
    } else if (name.startsWith("pending-")) {
        send(phaseEndedLine({phase, Fleet::State::Pending, 0, 0, "waits for 1.1.2013"}));
    } else if (name.startsWith("down-")) {
        PhaseOutcome down{phase, Fleet::State::Failed, 2, 0, "no answer"};
        down.cause = CauseUnreachable;
        send(phaseEndedLine(down));
    } else if (name.startsWith("fail-")) {
        send(phaseEndedLine({phase, Fleet::State::Failed, 2, 0, "failed on purpose"}));
    } else if (name.startsWith("hang-")) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::execlp("sleep", "sleep", "1000", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        note(dir.filePath("child"), QByteArray::number(child));
        for (;;)
            ::pause();
    } else if (name.startsWith("crash-")) {
        std::abort();
    } else if (name.startsWith("trap-")) {
        std::signal(SIGTERM, [](int) { terminated = 1; });
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGTERM);
        ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
        note(dir.filePath("ready"), "");
        while (!terminated)
            ::usleep(10 * 1000);
        send(phaseEndedLine({phase, Fleet::State::Interrupted, 143, 0, "SIGTERM"}));
        code = 143;
    }
    QFile::remove(running.filePath(order->hotel));
    return code;
}
