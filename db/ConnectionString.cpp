#include "ConnectionString.h"

#include <QRegularExpression>

namespace {

// "host:path", "host/port:path", "[::1]/port:path"; a single letter before
// the colon is a Windows drive, not a host.
const QRegularExpression
    RemoteForm(QStringLiteral(R"(^((?:\[[^\]]+\]|[^:/\\\[]{2,})(?:/[^:]+)?):(.+)$)"));
// "inet://host:port/path" and the like.
const QRegularExpression UrlForm(QStringLiteral(R"(^([a-z0-9]+://[^/]*)/(.+)$)"));

} // namespace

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
