#include "db/RunLog.h"

#include "db/LogFileOpen.h"

#include <QFile>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

RunLog::RunLog(QString path, Clock clock, const QLocale& locale)
    : path_(std::move(path)), clock_(std::move(clock)), locale_(locale) {
    if (!clock_)
        clock_ = [] { return QDateTime::currentDateTime(); };
}

QString RunLog::timeStamp(const QDateTime& when, const QLocale& locale) {
    QString date = locale.toString(when.date(), locale.dateFormat(QLocale::ShortFormat));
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

namespace {

bool writeAll(int fd, const QByteArray& bytes) {
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= n;
    }
    return true;
}

} // namespace

bool RunLog::write(const QString& message) const noexcept {
    const bool written = writeLine(message);
    if (!written)
        lost_->fetch_add(1);
    return written;
}

bool RunLog::writeLine(const QString& message) const noexcept {
    try {
        // Plain system calls rather than QFile: a log that is no regular
        // file (a pipe nobody reads, a device) must neither hold the run up
        // nor make Qt print warnings, and a line that the disk cut short has
        // to be taken back.
        const QByteArray path = QFile::encodeName(path_);
        const int fd = openLogFileForAppend(path);
        if (fd < 0)
            return false;
        struct stat info {};
        const off_t before = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) ? info.st_size : -1;

        QByteArray line = timeStamp(clock_(), locale_).toLocal8Bit();
        line += " | ";
        line += message.toLocal8Bit();
        line += "\r\n";
        bool written = writeAll(fd, line);
        // A disk that filled up in the middle of the line: the piece that
        // went out would glue the next line to it.
        if (!written && before >= 0)
            (void)::ftruncate(fd, before);
        if (::close(fd) != 0)
            written = false;
        return written;
    } catch (...) {
        return false;
    }
}
