// A server that takes the TCP connection and stays silent: the attach gives
// up after the connect time-out with an error that says so, and the program
// then leaves the server alone for a while instead of waiting once more for
// every statement.

#include "LoopbackSocket.h"
#include "SilentListener.h"
#include "TestDatabase.h"

#include "db/AttachBackoff.h"
#include "db/EngineError.h"

#include <gtest/gtest.h>

#include <ibase.h>

namespace {

// SilentListener accepts the TCP connection but never answers, so the open must end after the
// 2-second connect time-out set below.
TEST(AttachBound, SilentServerIsReportedAsATimedOutAttach) {
    SilentListener listener;
    ASSERT_GT(listener.port(), 0);
    // The host/port:path form points the client at the listener's port on loopback.
    Database db(localDatabase(QStringLiteral("127.0.0.1/%1:/hotel.fdb").arg(listener.port())));
    db.setConnectTimeoutSeconds(2);
    try {
        db.open();
        FAIL() << "nobody answers";
    } catch (const EngineError& e) {
        EXPECT_TRUE(e.message().contains("attach timed out: no answer within 2 s"))
            << e.message().toStdString();
        EXPECT_TRUE(e.connectionLost());
    }
    EXPECT_TRUE(db.lastAttachTimedOut());
    // At least one accepted connection shows that the client reached the listener, so this error
    // is no refusal.
    EXPECT_GE(listener.accepted(), 1u);
}

TEST(AttachBound, RefusedConnectionIsNoTimeOut) {
    // A port nobody listens on: refused at once.
    const int port = closedLoopbackPort();
    ASSERT_GT(port, 0);
    Database db(localDatabase(QStringLiteral("127.0.0.1/%1:/hotel.fdb").arg(port)));
    db.setConnectTimeoutSeconds(2);
    try {
        db.open();
        FAIL() << "nothing listens";
    } catch (const EngineError& e) {
        EXPECT_FALSE(e.message().contains("timed out")) << e.message().toStdString();
    }
    // A refused attach leaves lastAttachTimedOut false, so no quiet time should follow it.
    EXPECT_FALSE(db.lastAttachTimedOut());
}

TEST(AttachBound, AfterATimeOutNoAttachIsTriedForTheQuietTime) {
    QDateTime now = QDateTime(QDate(2012, 12, 31), QTime(23, 0), Qt::UTC);
    // The lambda captures now by reference, so assigning now moves the backoff's clock; 30 is the
    // quiet time in seconds.
    AttachBackoff backoff([&] { return now; }, 30);
    EXPECT_NO_THROW(backoff.checkMayAttach());

    // 15 is the time-out that expired, and the refusal message reports it.
    backoff.attachTimedOut(15);
    struct Case {
        int secondsLater;
        bool mayAttach;
    };
    // 0 and 29 s lie inside the 30 s quiet time, and 30 s ends it. At -5 s, a clock gone
    // backwards, an attach is allowed too.
    for (const Case c : {Case{0, false}, Case{29, false}, Case{30, true}, Case{-5, true}}) {
        SCOPED_TRACE(c.secondsLater);
        now = QDateTime(QDate(2012, 12, 31), QTime(23, 0), Qt::UTC).addSecs(c.secondsLater);
        if (c.mayAttach) {
            EXPECT_NO_THROW(backoff.checkMayAttach());
            continue;
        }
        try {
            backoff.checkMayAttach();
            ADD_FAILURE() << "an attach must not be tried yet";
        } catch (const EngineError& e) {
            EXPECT_TRUE(e.message().startsWith(
                QStringLiteral("attach not attempted: the last attach timed out %1 s ago (no "
                               "answer within 15 s)")
                    .arg(c.secondsLater)))
                << e.message().toStdString();
            // The refusal carries isc_connect_reject and counts as a lost connection, so it is
            // handled like a real failed attach.
            EXPECT_EQ(e.firebirdCode(), isc_connect_reject);
            EXPECT_TRUE(e.connectionLost());
        }
    }

    now = QDateTime(QDate(2012, 12, 31), QTime(23, 0), Qt::UTC).addSecs(10);
    // A success 10 s after the time-out, still inside the quiet time, clears the backoff at once.
    backoff.attachSucceeded();
    EXPECT_NO_THROW(backoff.checkMayAttach());
}

} // namespace
