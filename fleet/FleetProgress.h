#pragma once

#include "fleet/FleetObserver.h"

#include <QDateTime>
#include <QMap>
#include <QTimer>

#include <cstdio>

// How far the fleet has got. On a terminal, a live view redrawn in place:
// hotels done, failed, running and waiting, and the phase of each running
// hotel. Elsewhere (a log, a pipe) one line per hotel and phase as it ends.
class FleetProgress : public FleetObserver {
  public:
    enum class Style { Live, Lines };

    FleetProgress(Style style, std::FILE* out, int hotels);
    static Style styleFor(std::FILE* out);

    void phaseBegan(const QString& hotel, Fleet::Phase phase) override;
    void phaseEnded(const QString& hotel, const PhaseOutcome& outcome) override;
    void hotelEnded(const HotelResult& hotel) override;
    void fleetSignalled(int signal) override;
    // Clears the live view, so that the summary follows it.
    void finish();

    // One line of the Lines style.
    static QString phaseLine(const QString& hotel, const PhaseOutcome& outcome);

  private:
    void redraw();

    struct Running {
        Fleet::Phase phase;
        QDateTime since;
    };

    Style style_;
    std::FILE* out_;
    int total_;
    int ended_ = 0;
    int failed_ = 0;
    QMap<QString, Running> running_;
    int drawnLines_ = 0;
    QString signalNote_; // after the first signal: what a second one does
    QTimer ticker_;
};
