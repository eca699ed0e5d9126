#include "RunLog.h"

#include "ProgramDir.h"

#include <QFile>

#include <memory>

RunLog::RunLog(QString path, Clock clock, QLocale locale)
    : path_(std::move(path)), clock_(std::move(clock)), locale_(std::move(locale)) {
    if (!clock_)
        clock_ = [] { return QDateTime::currentDateTime(); };
}

QString RunLog::timeStamp(const QDateTime& when, const QLocale& locale) {
    const QString date = locale.toString(when.date(), locale.dateFormat(QLocale::ShortFormat));
    const QTime time = when.time();
    if (time.hour() == 0 && time.minute() == 0 && time.second() == 0)
        return date;
    return date + QLatin1Char(' ') + locale.toString(time, longTimeFormat(locale));
}

QString RunLog::longTimeFormat(const QLocale& locale) {
    // Qt's long time format names the time zone ("t"); a regional long time
    // format on the desktop does not, and the zone adds nothing to a local log.
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    return format.trimmed();
}

bool RunLog::write(const QString& message) const noexcept {
    try {
        QFile file(path_);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
            return false;
        QByteArray line = timeStamp(clock_(), locale_).toLocal8Bit();
        line += " | ";
        line += message.toLocal8Bit();
        line += "\r\n";
        const bool written = file.write(line) == line.size() && file.flush();
        file.close();
        return written && file.error() == QFileDevice::NoError;
    } catch (...) {
        return false;
    }
}

namespace {
std::unique_ptr<RunLog>& programLogSlot() {
    static std::unique_ptr<RunLog> log;
    return log;
}
} // namespace

RunLog& programRunLog() {
    auto& slot = programLogSlot();
    if (!slot)
        slot = std::make_unique<RunLog>(programDir() + QLatin1String(RunLog::FileName));
    return *slot;
}

void setProgramRunLogPath(const QString& path) {
    auto& slot = programLogSlot();
    if (path.isEmpty())
        slot.reset();
    else
        slot = std::make_unique<RunLog>(path);
}

bool WriteLog(const QString& message) noexcept {
    try {
        return programRunLog().write(message);
    } catch (...) {
        return false;
    }
}
