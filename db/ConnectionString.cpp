/*
 * Splits a Firebird connection string into the server part and the file or alias. Connection
 * strings with no server part count as local. address() further splits the server into protocol,
 * host and port. onThisComputer uses these parts to tell whether the server runs here.
 */
#include "db/ConnectionString.h"

#include <QRegularExpression>

#include <unistd.h>

namespace {

// "host:path", "host/port:path", "[::1]/port:path"; a single letter before
// the colon is a Windows drive, not a host.
const QRegularExpression
    RemoteForm(QStringLiteral(R"(^((?:\[[^\]]+\]|[^:/\\\[]{2,})(?:/[^:]+)?):(.+)$)"));
// "inet://host:port/path" and the like.
const QRegularExpression UrlForm(QStringLiteral(R"(^([a-z0-9]+://[^/]*)/(.+)$)"));

} // namespace

// The connection string is added in brackets only when it adds something: "hotel" with
// "srv:/d/h.fdb" gives "hotel (srv:/d/h.fdb)".
QString describeTarget(const QString& alias, const QString& connectionString) {
    if (connectionString.isEmpty() || connectionString == alias)
        return alias;
    return alias + QStringLiteral(" (") + connectionString + QLatin1Char(')');
}

ConnectionTarget ConnectionTarget::parse(const QString& connectionString) {
    if (const auto url = UrlForm.match(connectionString); url.hasMatch())
        return {url.captured(1), QStringLiteral("/"), url.captured(2)};
    if (const auto remote = RemoteForm.match(connectionString); remote.hasMatch())
        return {remote.captured(1), QStringLiteral(":"), remote.captured(2)};
    return {QString(), QString(), connectionString};
}

ConnectionTarget::Address ConnectionTarget::address() const {
    Address out;
    QString rest = server;
    if (const qsizetype scheme = rest.indexOf(QLatin1String("://")); scheme >= 0) {
        out.protocol = rest.left(scheme);
        rest = rest.mid(scheme + 3);
        // "host:port", "[v6]:port"
        static const QRegularExpression HostPort(
            QStringLiteral(R"(^(\[[^\]]*\]|[^:]*)(?::(.*))?$)"));
        const auto match = HostPort.match(rest);
        out.host = match.captured(1);
        out.port = match.captured(2);
    } else {
        // "host", "host/port", "[v6]/port"
        const qsizetype slash = rest.lastIndexOf(QLatin1Char('/'));
        out.host = slash >= 0 ? rest.left(slash) : rest;
        out.port = slash >= 0 ? rest.mid(slash + 1) : QString();
    }
    if (out.host.startsWith(QLatin1Char('[')) && out.host.endsWith(QLatin1Char(']')))
        out.host = out.host.mid(1, out.host.size() - 2);
    return out;
}

bool ConnectionTarget::onThisComputer() const {
    if (local())
        return true;
    const Address where = address();
    // xnet and wnet are this computer's own transports.
    if (!where.protocol.isEmpty() &&
        !where.protocol.startsWith(QLatin1String("inet"), Qt::CaseInsensitive))
        return true;
    const QString host = where.host;
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
        host.startsWith(QLatin1String("127.")) || host == QLatin1String("::1"))
        return true;
    // One byte is held back so the name stays NUL-terminated even when gethostname truncates it.
    // The host matches either the full name or its first dot-separated label.
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return false;
    const QString own = QString::fromLocal8Bit(name);
    return host.compare(own, Qt::CaseInsensitive) == 0 ||
           host.compare(own.section(QLatin1Char('.'), 0, 0), Qt::CaseInsensitive) == 0;
}
