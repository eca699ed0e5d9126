/*
 * Checks how ServiceManager turns a database connection string into a service manager address, a
 * sibling database's connection string, a locality flag and the server-side file name, and how a
 * default backup file name is built. The parameterised suite sends every AddressCase through the
 * four static functions at once, so a row pins their behaviour on one input together. Two further
 * tests cover attaching to a server that accepts but never answers, and telling whether the
 * server's files are on this computer.
 */
#include "SilentListener.h"
#include "TestDatabase.h"
#include "backup/Backup.h"
#include "backup/ServiceManager.h"

#include "db/EngineError.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>

namespace {

// One row: the input connection string and the expected result of addressFor,
// databaseOnSameServer, isLocal and fileOf for it.
struct AddressCase {
    const char* connection;
    const char* service;
    const char* sibling; // the connection string of /x/y.fdb on the same server
    bool local;
    const char* file; // the database as the server names it
};

class ServiceAddress : public ::testing::TestWithParam<AddressCase> {};

// The server part is everything before the colon that starts the path, so
// "hotelserver/3051:/srv/hotel.fdb" gives "hotelserver/3051:service_mgr", sibling
// "hotelserver/3051:/x/y.fdb" and file "/srv/hotel.fdb".
TEST_P(ServiceAddress, FollowsTheDatabasesServer) {
    const AddressCase& c = GetParam();
    const QString connection = QString::fromLatin1(c.connection);
    EXPECT_EQ(ServiceManager::addressFor(connection), QString::fromLatin1(c.service));
    EXPECT_EQ(ServiceManager::databaseOnSameServer(connection, QStringLiteral("/x/y.fdb")),
              QString::fromLatin1(c.sibling));
    EXPECT_EQ(ServiceManager::isLocal(connection), c.local);
    EXPECT_EQ(ServiceManager::fileOf(connection), QString::fromLatin1(c.file));
}

INSTANTIATE_TEST_SUITE_P(
    Backup, ServiceAddress,
    ::testing::Values(AddressCase{"/srv/velmora/hotel.fdb", "service_mgr", "/x/y.fdb", true,
                                  "/srv/velmora/hotel.fdb"},
                      AddressCase{"C:\\Velmora\\hotel.fdb", "service_mgr", "/x/y.fdb", true,
                                  "C:\\Velmora\\hotel.fdb"},
                      AddressCase{"C:/Velmora/hotel.fdb", "service_mgr", "/x/y.fdb", true,
                                  "C:/Velmora/hotel.fdb"},
                      AddressCase{"hotelserver:/srv/hotel.fdb", "hotelserver:service_mgr",
                                  "hotelserver:/x/y.fdb", false, "/srv/hotel.fdb"},
                      AddressCase{"hotelserver/3051:/srv/hotel.fdb", "hotelserver/3051:service_mgr",
                                  "hotelserver/3051:/x/y.fdb", false, "/srv/hotel.fdb"},
                      AddressCase{"127.0.0.1/3051:C:\\hotel.fdb", "127.0.0.1/3051:service_mgr",
                                  "127.0.0.1/3051:/x/y.fdb", false, "C:\\hotel.fdb"},
                      AddressCase{"hotelserver:velmora", "hotelserver:service_mgr",
                                  "hotelserver:/x/y.fdb", false, "velmora"},
                      AddressCase{"[::1]/3051:/srv/hotel.fdb", "[::1]/3051:service_mgr",
                                  "[::1]/3051:/x/y.fdb", false, "/srv/hotel.fdb"},
                      AddressCase{"inet://hotelserver:3051//srv/hotel.fdb",
                                  "inet://hotelserver:3051/service_mgr",
                                  "inet://hotelserver:3051//x/y.fdb", false, "/srv/hotel.fdb"}));

// A server that takes the connection and never answers: the service manager
// gives up after the connection's time-out instead of holding the backup up.
TEST(ServiceManagerAttach, GivesUpOnASilentServer) {
    // The listener must have bound a real port, or the connection string below would name no
    // server.
    SilentListener listener;
    ASSERT_GT(listener.port(), 0);
    const QString connection = QStringLiteral("127.0.0.1/%1:/hotel.fdb").arg(listener.port());
    // Attaching is expected to end in EngineError instead of blocking the test forever.
    EXPECT_THROW(
        ServiceManager(ServiceManager::addressFor(connection), localDatabase(connection), 1),
        EngineError);
    // At least one accepted connection shows that the failure came from the server's silence, not
    // from a refused connection.
    EXPECT_GE(listener.accepted(), 1u);
}

// The second and, for two backups of the same second, the millisecond and
// the process.
TEST(DefaultBackupFile, IsBesideTheDatabaseWithTheTime) {
    // The millisecond is 42 so that its three-digit zero padding shows: 2012-12-31 18:05:09.042
    // gives "-20121231-180509-042-<pid>.fbk".
    const QDateTime when(QDate(2012, 12, 31), QTime(18, 5, 9, 42));
    const QString tail =
        QStringLiteral("-20121231-180509-042-%1.fbk").arg(QCoreApplication::applicationPid());
    EXPECT_EQ(defaultBackupFile(QStringLiteral("/srv/velmora/hotel.fdb"), when),
              QStringLiteral("/srv/velmora/hotel") + tail);
    // An upper-case ".FDB" is stripped like a lower-case one.
    EXPECT_EQ(defaultBackupFile(QStringLiteral("C:\\Velmora\\HOTEL.FDB"), when),
              QStringLiteral("C:\\Velmora\\HOTEL") + tail);
    // A path with no extension gets the tail appended as it is.
    EXPECT_EQ(defaultBackupFile(QStringLiteral("/srv/hotel"), when),
              QStringLiteral("/srv/hotel") + tail);
    // Only the last extension goes, so "hotel.v2.fdb" keeps ".v2".
    EXPECT_EQ(defaultBackupFile(QStringLiteral("/srv/hotel.v2.fdb"), when),
              QStringLiteral("/srv/hotel.v2") + tail);
    // One millisecond later must already give another name.
    EXPECT_NE(defaultBackupFile(QStringLiteral("/srv/hotel.fdb"), when),
              defaultBackupFile(QStringLiteral("/srv/hotel.fdb"), when.addMSecs(1)));
}

// Only where the server's files are this computer's can the program look at
// them: the embedded engine, and a server named as this computer.
TEST(ServiceManager, KnowsWhereTheServersFilesAreThisComputers) {
    for (const char* here : {"/srv/hotel.fdb", "VLH", "localhost:/srv/hotel.fdb",
                             "localhost/3051:/srv/hotel.fdb", "127.0.0.1/3051:/srv/hotel.fdb",
                             "inet://localhost:3051//srv/hotel.fdb", "[::1]/3051:/srv/hotel.fdb"})
        EXPECT_TRUE(ServiceManager::filesAreHere(QString::fromUtf8(here))) << here;
    // Any other host, including a private network address, counts as elsewhere.
    for (const char* there : {"hotelserver:/srv/hotel.fdb", "10.0.0.5/3051:/srv/hotel.fdb",
                              "inet://hotelserver:3051//srv/hotel.fdb"})
        EXPECT_FALSE(ServiceManager::filesAreHere(QString::fromUtf8(there))) << there;
}

} // namespace
