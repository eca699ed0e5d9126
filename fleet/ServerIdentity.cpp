/*
 * Reduces connection strings to comparable keys: serverOf gives a host and port, and databaseKeyOf
 * gives a computer and a file path. Both parse the string with ConnectionTarget and map strings
 * served without a network to ThisComputer. Through isThisComputer they fold each form of this
 * computer into one; it tests local names, loopback addresses, the host name, and the interface
 * addresses collected once per process. numericAddress rewrites addresses with a numeric-only
 * lookup, so no step waits on DNS.
 */
#include "fleet/ServerIdentity.h"

#include "db/ConnectionString.h"

#include <QDir>
#include <QSet>

#include <cstring>
#include <optional>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The address in its usual text, for an IPv4 or IPv6 literal in any of the
// forms the client library accepts ("127.1", "0x7f.1", "::ffff:10.1.0.5");
// empty for a name. getaddrinfo with AI_NUMERICHOST never asks DNS.
struct Numeric {
    QString text;
    bool loopback = false;
};

std::optional<Numeric> numericAddress(const QString& host) {
    addrinfo hints{};
    hints.ai_flags = AI_NUMERICHOST;
    hints.ai_family = AF_UNSPEC;
    addrinfo* found = nullptr;
    // Only the first result is used; a failure or an empty result gives nullopt, which the callers
    // treat as a name.
    if (::getaddrinfo(host.toLatin1().constData(), nullptr, &hints, &found) != 0 || !found)
        return std::nullopt;
    Numeric out;
    char text[INET6_ADDRSTRLEN] = {};
    if (found->ai_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
        ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
        out.loopback = (ntohl(v4->sin_addr.s_addr) >> 24) == 127;
    } else if (found->ai_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(found->ai_addr);
        const in6_addr& a = v6->sin6_addr;
        if (IN6_IS_ADDR_V4MAPPED(&a)) {
            in_addr v4{};
            std::memcpy(&v4, a.s6_addr + 12, 4);
            ::inet_ntop(AF_INET, &v4, text, sizeof text);
            out.loopback = a.s6_addr[12] == 127;
        } else {
            ::inet_ntop(AF_INET6, &a, text, sizeof text);
            out.loopback = IN6_IS_ADDR_LOOPBACK(&a);
        }
    }
    ::freeaddrinfo(found);
    out.text = QString::fromLatin1(text);
    return out;
}

// This computer's own addresses, as numericAddress writes them.
const QSet<QString>& ownAddresses() {
    // Built on first use and kept for the whole process; if getifaddrs fails, the set stays empty
    // and only names and loopback addresses count as this computer.
    static const QSet<QString> addresses = [] {
        QSet<QString> out;
        ifaddrs* list = nullptr;
        if (::getifaddrs(&list) != 0)
            return out;
        for (const ifaddrs* i = list; i; i = i->ifa_next) {
            if (!i->ifa_addr)
                continue;
            char text[INET6_ADDRSTRLEN] = {};
            if (i->ifa_addr->sa_family == AF_INET)
                ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr,
                            text, sizeof text);
            else if (i->ifa_addr->sa_family == AF_INET6)
                ::inet_ntop(AF_INET6,
                            &reinterpret_cast<const sockaddr_in6*>(i->ifa_addr)->sin6_addr, text,
                            sizeof text);
            if (text[0])
                out.insert(QString::fromLatin1(text));
        }
        ::freeifaddrs(list);
        return out;
    }();
    return addresses;
}

QString ownHostName() {
    char name[256] = {};
    // One byte is held back so the name stays terminated even when gethostname fills the buffer.
    if (::gethostname(name, sizeof name - 1) != 0)
        return {};
    return QString::fromLocal8Bit(name).toLower();
}

// The host as one text: this computer's forms as "localhost", an address
// in its usual text, a name in lower case without a final dot.
QString canonicalHost(const QString& written) {
    // Example: "DB.Example." becomes "db.example", and both "" and "127.1" become "localhost".
    QString host = written.trimmed().toLower();
    if (host.endsWith(QLatin1Char('.')))
        host.chop(1);
    if (host.isEmpty() || isThisComputer(host))
        return QStringLiteral("localhost");
    if (const std::optional<Numeric> numeric = numericAddress(host))
        return numeric->text;
    return host;
}

QString canonicalPort(const QString& written) {
    const QString port = written.trimmed();
    // Example: "" and "03050" both give "3050", a service name gives the number the system's
    // services list holds, and an unknown name stays as written.
    if (port.isEmpty())
        return QStringLiteral("3050");
    bool number = false;
    const int value = port.toInt(&number);
    if (number)
        return QString::number(value);
    if (const servent* service = ::getservbyname(port.toLatin1().constData(), "tcp"))
        return QString::number(ntohs(static_cast<std::uint16_t>(service->s_port)));
    return port;
}

// Whether the string is served by this computer's own transports or its
// embedded engine rather than a server reached over the network.
bool servedWithoutNetwork(const QString& connectionString, const ConnectionTarget& target) {
    const QString trimmed = connectionString.trimmed();
    // xnet and wnet strings, and targets that local() reports, need no network; otherwise only an
    // empty protocol or one starting with "inet" goes on to host and port.
    if (trimmed.startsWith(QLatin1String("xnet://"), Qt::CaseInsensitive) ||
        trimmed.startsWith(QLatin1String("wnet://"), Qt::CaseInsensitive) || target.local())
        return true;
    const QString protocol = target.address().protocol;
    return !protocol.isEmpty() && !protocol.toLower().startsWith(QLatin1String("inet"));
}

} // namespace

bool isThisComputer(const QString& written) {
    QString host = written.trimmed().toLower();
    if (host.endsWith(QLatin1Char('.')))
        host.chop(1);
    // These names match without any lookup. Example: "Localhost." and "db.localhost".
    if (host == QLatin1String("localhost") || host.endsWith(QLatin1String(".localhost")) ||
        host == QLatin1String("localhost.localdomain"))
        return true;
    if (const std::optional<Numeric> numeric = numericAddress(host))
        return numeric->loopback || ownAddresses().contains(numeric->text);
    const QString own = ownHostName();
    if (own.isEmpty())
        return false;
    // Both the full host name and its first label match. Example: a host named "srv1.hotel.lan"
    // accepts "srv1" and "srv1.hotel.lan".
    const QString ownShort = own.section(QLatin1Char('.'), 0, 0);
    return host == own || host == ownShort;
}

QString serverOf(const QString& connectionString) {
    const ConnectionTarget target = ConnectionTarget::parse(connectionString.trimmed());
    if (servedWithoutNetwork(connectionString, target))
        return ThisComputer;
    const ConnectionTarget::Address address = target.address();
    return canonicalHost(address.host) + QLatin1Char('/') + canonicalPort(address.port);
}

QString databaseKeyOf(const QString& connectionString) {
    const ConnectionTarget target = ConnectionTarget::parse(connectionString.trimmed());
    QString computer = ThisComputer;
    // Every server on this computer maps to ThisComputer whatever its port, so one file reached
    // through localhost and through the embedded engine gives one key.
    if (!servedWithoutNetwork(connectionString, target)) {
        const QString host = canonicalHost(target.address().host);
        if (host != QLatin1String("localhost"))
            computer = host;
    }
    QString file = target.file.trimmed();
    // "C:\Velmora\HOTEL.FDB" and "c:/velmora/hotel.fdb" are one file of a
    // Windows server.
    const bool windows = file.contains(QLatin1Char('\\')) ||
                         (file.size() >= 2 && file[1] == QLatin1Char(':') && file[0].isLetter());
    if (windows)
        file = file.replace(QLatin1Char('\\'), QLatin1Char('/')).toLower();
    // Example: "/db//x/../h.fdb" becomes "/db/h.fdb".
    file = QDir::cleanPath(file);
    return computer + QLatin1Char('|') + file;
}
