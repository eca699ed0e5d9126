#pragma once

#include "LogText.h"
#include "db/RunLog.h"

#include <QFile>

#include <functional>
#include <memory>

// A run log that lets a test act between two lines, as the log is the one
// place that sees every statement before it goes out: before each line is
// written, beforeLine gets the message of the line written last (without its
// time stamp). So a test can act after "Namarkovani UB na ucet 7" and before
// the close statement of that account is logged and sent.
class LogHook {
  public:
    using Callback = std::function<void(const QString& previousMessage)>;

    LogHook(const QString& path, Callback beforeLine) : state_(std::make_shared<State>()) {
        state_->path = path;
        state_->beforeLine = std::move(beforeLine);
        std::shared_ptr<State> state = state_;
        log_ = std::make_unique<RunLog>(path, [state] {
            state->call();
            return QDateTime::currentDateTime();
        });
    }

    RunLog& log() { return *log_; }

  private:
    struct State {
        QString path;
        Callback beforeLine;
        bool inside = false;

        void call() {
            // The callback may itself write through another log; only the
            // outer call is reported.
            if (inside || !beforeLine)
                return;
            inside = true;
            beforeLine(lastMessage());
            inside = false;
        }
        QString lastMessage() const {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                return {};
            const qint64 size = file.size();
            const qint64 from = qMax<qint64>(0, size - 65536);
            file.seek(from);
            QByteArray tail = file.readAll();
            if (tail.endsWith("\r\n"))
                tail.chop(2);
            const qsizetype lineStart = tail.lastIndexOf("\r\n");
            return logMessageOf(
                QString::fromLocal8Bit(lineStart < 0 ? tail : tail.mid(lineStart + 2)));
        }
    };

    std::shared_ptr<State> state_;
    std::unique_ptr<RunLog> log_;
};
