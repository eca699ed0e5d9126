#include "db/EngineError.h"

#include "text/OneLine.h"

#include <ibase.h>

// The text comes from the server, a trigger of the hotel's or a gbak line:
// made one line and bounded here, once, it reaches the log, standard error
// and a box alike without forging a line of the log or driving a terminal.
EngineError::EngineError(std::uint16_t engineCode, std::int32_t nativeCode, const QString& message,
                         std::intptr_t firebirdCode, QList<std::intptr_t> allCodes)
    : EngineError(oneLine(message, MaxMessageLength), engineCode, nativeCode, firebirdCode,
                  std::move(allCodes)) {}

EngineError::EngineError(QString oneLineMessage, std::uint16_t engineCode, std::int32_t nativeCode,
                         std::intptr_t firebirdCode, QList<std::intptr_t> allCodes)
    : std::runtime_error(oneLineMessage.toStdString()), engineCode_(engineCode),
      nativeCode_(nativeCode), message_(std::move(oneLineMessage)), firebirdCode_(firebirdCode),
      allCodes_(std::move(allCodes)) {}

std::uint16_t EngineError::engineCodeOf(std::intptr_t firebirdCode) {
    constexpr std::intptr_t iscMask = 0x14000000;
    if ((firebirdCode & iscMask) != iscMask)
        return static_cast<std::uint16_t>(firebirdCode & 0xFFFF);
    const auto facility = (firebirdCode >> 16) & 0x1F;
    const auto code = firebirdCode & 0x3FFF;
    return static_cast<std::uint16_t>((facility << 11) | (code & 0x7FF));
}

bool EngineError::connectionLost() const {
    switch (firebirdCode_) {
    case isc_network_error:
    case isc_net_read_err:
    case isc_net_write_err:
    case isc_net_connect_err:
    case isc_net_connect_listen_err:
    case isc_lost_db_connection:
    case isc_conn_lost:
    case isc_att_shutdown:
    case isc_shutdown:
    case isc_bad_db_handle:
    case isc_connect_reject:
        return true;
    default:
        return false;
    }
}

QString EngineError::logText() const {
    return QString::number(engineCode_) + QLatin1Char(' ') + QString::number(nativeCode_) +
           QLatin1Char(' ') + message_;
}
