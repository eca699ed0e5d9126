#include "fleet/ServerIdentity.h"

#include "db/ConnectionString.h"

QString serverOf(const QString& connectionString) {
    const QString trimmed = connectionString.trimmed();
    if (trimmed.startsWith(QLatin1String("xnet://"), Qt::CaseInsensitive) ||
        trimmed.startsWith(QLatin1String("wnet://"), Qt::CaseInsensitive))
        return ThisComputer;
    const ConnectionTarget target = ConnectionTarget::parse(trimmed);
    if (target.local())
        return ThisComputer;
    const ConnectionTarget::Address address = target.address();
    // xnet, wnet: this computer's own transports
    if (!address.protocol.isEmpty() &&
        !address.protocol.toLower().startsWith(QLatin1String("inet")))
        return ThisComputer;
    QString host = address.host.toLower();
    QString port = address.port;
    if (host.isEmpty() || host == QLatin1String("127.0.0.1") || host == QLatin1String("::1"))
        host = QStringLiteral("localhost");
    if (port.isEmpty())
        port = QStringLiteral("3050");
    return host + QLatin1Char('/') + port;
}
