/*
 * Shows how far the fleet has got by observing the scheduler, in a style chosen by whether the
 * output is a terminal. Live keeps a map of running hotels, with the phase each is in and when it
 * began, and redraws one block in place on each event and once a second. Lines writes one line for
 * each phase as it ends. finish() stops the timer and draws the last state.
 */
#include "fleet/FleetProgress.h"

#include "process/RunInterrupt.h"

#include <unistd.h>

FleetProgress::FleetProgress(Style style, std::FILE* out, int hotels)
    : style_(style), out_(out), total_(hotels) {
    // Only the Live style has a timer. Its redraw each second updates the elapsed times of the
    // running hotels.
    if (style_ == Style::Live) {
        ticker_.setInterval(1000);
        QObject::connect(&ticker_, &QTimer::timeout, [this] { redraw(); });
        ticker_.start();
    }
}

FleetProgress::Style FleetProgress::styleFor(std::FILE* out) {
    return ::isatty(::fileno(out)) ? Style::Live : Style::Lines;
}

QString FleetProgress::phaseLine(const QString& hotel, const PhaseOutcome& outcome) {
    QString line = QStringLiteral("%1  %2  %3  %4 s")
                       .arg(hotel, Fleet::phaseName(outcome.phase), Fleet::stateName(outcome.state),
                            QString::number(outcome.seconds, 'f', 1));
    if (!outcome.detail.isEmpty())
        line += QStringLiteral("  ") + outcome.detail;
    return line;
}

void FleetProgress::phaseBegan(const QString& hotel, Fleet::Phase phase) {
    // A new phase replaces the hotel's entry, so the elapsed time counts from the current phase.
    // The entry is removed only when the hotel ends.
    running_.insert(hotel, {phase, QDateTime::currentDateTime()});
    if (style_ == Style::Live)
        redraw();
}

void FleetProgress::phaseEnded(const QString& hotel, const PhaseOutcome& outcome) {
    if (style_ == Style::Lines) {
        const QByteArray line = phaseLine(hotel, outcome).toUtf8() + '\n';
        std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), out_);
        std::fflush(out_);
    }
}

void FleetProgress::hotelEnded(const HotelResult& hotel) {
    running_.remove(hotel.name);
    ++ended_;
    // Hotels that did not end well are counted in failed_, and the view shows ended_ minus failed_
    // as done.
    if (!Fleet::endedWell(hotel.state))
        ++failed_;
    if (style_ == Style::Live)
        redraw();
}

void FleetProgress::fleetSignalled(int signal) {
    // In Live style the note is kept and repeated on every later redraw. In Lines style it is
    // printed once.
    signalNote_ = QStringLiteral("Signál %1: běžící hotely končí po rozpracovaném příkazu, další "
                                 "nezačnou. Druhý signál (Ctrl+C) je ukončí okamžitě.")
                      .arg(QLatin1String(signalName(signal)));
    if (style_ == Style::Live) {
        redraw();
        return;
    }
    const QByteArray line = signalNote_.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), out_);
    std::fflush(out_);
}

void FleetProgress::redraw() {
    QString text;
    // Back to the first line of the last drawing, which is cleared.
    if (drawnLines_ > 0)
        text += QStringLiteral("\x1b[%1F").arg(drawnLines_);
    text += QStringLiteral("\x1b[J");
    // The count is clamped at zero, so it cannot go negative when more hotels ended or run than
    // the total given at construction.
    const int waiting = std::max(0, total_ - ended_ - static_cast<int>(running_.size()));
    text += QStringLiteral("Hotely: %1 hotovo, %2 neskončilo dobře, %3 běží, %4 čeká\n")
                .arg(ended_ - failed_)
                .arg(failed_)
                .arg(running_.size())
                .arg(waiting);
    int lines = 1;
    if (!signalNote_.isEmpty()) {
        text += signalNote_ + QLatin1Char('\n');
        ++lines;
    }
    const QDateTime now = QDateTime::currentDateTime();
    for (auto it = running_.begin(); it != running_.end(); ++it, ++lines)
        text += QStringLiteral("  %1  %2  %3 s\n")
                    .arg(it.key(), -20)
                    .arg(Fleet::phaseCaption(it.value().phase), -16)
                    .arg(it.value().since.secsTo(now));
    drawnLines_ = lines;
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), out_);
    std::fflush(out_);
}

void FleetProgress::finish() {
    ticker_.stop();
    if (style_ == Style::Live)
        redraw();
}
