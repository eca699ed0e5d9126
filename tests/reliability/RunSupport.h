#pragma once

#include "LogHook.h"
#include "LogText.h"
#include "RecordingView.h"
#include "TestDatabase.h"
#include "db/QueryCursor.h"
#include "update/FullUpdateRun.h"
#include "update/StayingGuestStatements.h"
#include "update/StayingGuests.h"

#include <QString>
#include <QStringList>

#include <memory>

// A test of the update's runs on its own copy of the sample hotel: view
// follows the run, groups is step 7's query of the groups staying over New
// Year, and runFull() runs steps 1 to 8 through runner_ and runLog().
// Setting up that goes beyond the hotel belongs in setUpOnHotel(), which
// runs only once the hotel is in place.
class SampleHotelRun : public DatabaseTest {
  protected:
    SampleHotelRun() : DatabaseTest(Content::SampleHotel) {}

    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        setUpOnHotel();
    }
    virtual void setUpOnHotel() {}

    // From now on, before the runner writes a line of the run log,
    // beforeLine gets the line written last (see LogHook).
    void hookLog(LogHook::Callback beforeLine) {
        hook_ = std::make_unique<LogHook>(logPath(), std::move(beforeLine));
        runner_ = std::make_unique<StatementRunner>(db_, hook_->log());
    }
    const RunLog& runLog() const { return hook_ ? hook_->log() : *runLog_; }
    UpdateContext context() { return UpdateContext{*runner_, runLog(), view}; }
    void runFull() { FullUpdateRun(context(), groups).run(); }

    RecordingView view;
    QueryCursor groups{db_, StayingGuestStatements::groupQuery()};

  private:
    std::unique_ptr<LogHook> hook_;
};

// The step whose closing sequence is running: the last "step N" event of the
// view, 0 before the first.
inline int stepClosing(const RecordingView& view) {
    for (qsizetype i = view.events.size() - 1; i >= 0; --i)
        if (view.events[i].startsWith(QLatin1String("step ")))
            return view.events[i].section(QLatin1Char(' '), 1, 1).toInt();
    return 0;
}

inline bool isStatementLine(const QString& line) {
    return line.startsWith(QLatin1String("EXEC SQL       | ")) ||
           line.startsWith(QLatin1String("SELECT SQL     | "));
}
inline bool isErrorLine(const QString& line) {
    return line.startsWith(QLatin1String("ENGINE ERROR   | "));
}

// Checks that every statement line of the log lines is followed by an error
// line that contains the text (any error line when the text is empty). Each
// statement without one is a test failure of its own, naming the statement
// and the line after it. Returns how many statement lines there are.
int expectAnErrorAfterEachStatement(const QStringList& lines, const QString& containing = {});
