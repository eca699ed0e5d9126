#include "ServerIdentity.h"

#include "ConnectionString.h"

#include <QRegularExpression>

QString serverOf(const QString& connectionString) {
    const QString trimmed = connectionString.trimmed();
    if (trimmed.startsWith(QLatin1String("xnet://"), Qt::CaseInsensitive) ||
        trimmed.startsWith(QLatin1String("wnet://"), Qt::CaseInsensitive))
        return ThisComputer;
    const ConnectionTarget target = ConnectionTarget::parse(trimmed);
    if (target.local())
        return ThisComputer;
    QString server = target.server.toLower();
    QString host;
    QString port;
    if (const qsizetype scheme = server.indexOf(QLatin1String("://")); scheme >= 0) {
        const QString protocol = server.left(scheme);
        if (!protocol.startsWith(QLatin1String("inet")))
            return ThisComputer; // xnet, wnet: this computer's own transports
        server = server.mid(scheme + 3);
        // "host:port", "[v6]:port"
        static const QRegularExpression HostPort(
            QStringLiteral(R"(^(\[[^\]]*\]|[^:]*)(?::(.*))?$)"));
        const auto match = HostPort.match(server);
        host = match.captured(1);
        port = match.captured(2);
    } else {
        // "host", "host/port", "[v6]/port"
        const qsizetype slash = server.lastIndexOf(QLatin1Char('/'));
        host = slash >= 0 ? server.left(slash) : server;
        port = slash >= 0 ? server.mid(slash + 1) : QString();
    }
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    if (host.isEmpty() || host == QLatin1String("127.0.0.1") || host == QLatin1String("::1"))
        host = QStringLiteral("localhost");
    if (port.isEmpty())
        port = QStringLiteral("3050");
    return host + QLatin1Char('/') + port;
}
