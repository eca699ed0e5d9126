#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

// The append-only run log: one time-stamped line per call, opened and closed
// every time so that a viewer may hold the file between lines. Writing never
// raises; a line that cannot be written is lost and the caller goes on. A
// symbolic link in the log's place counts as an unwritable log; a new log
// file gets mode 0644.
class RunLog {
  public:
    using Clock = std::function<QDateTime()>;

    static constexpr const char* FileName = "VLHDPH2013.log";

    explicit RunLog(QString path, Clock clock = {}, const QLocale& locale = QLocale::system());

    // True when the line was written and the file closed again.
    bool write(const QString& message) const noexcept;
    // True once a line of this log (or of a copy of it) could not be
    // written: whoever points to the log for details must not promise them.
    bool linesLost() const { return lost_->load() > 0; }
    // How many lines were lost so far: a window that runs more than once
    // tells whether its last run lost any.
    int lostLineCount() const { return lost_->load(); }

    const QString& path() const { return path_; }

    // The regional short date, then (unless the time is exactly midnight) a
    // blank and the regional long time.
    static QString timeStamp(const QDateTime& when, const QLocale& locale);
    // The regional long time format without Qt's time-zone field.
    static QString longTimeFormat(const QLocale& locale);

  private:
    bool writeLine(const QString& message) const noexcept;

    QString path_;
    Clock clock_;
    QLocale locale_;
    std::shared_ptr<std::atomic<int>> lost_ = std::make_shared<std::atomic<int>>(0);
};
