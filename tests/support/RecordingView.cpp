/*
 * Each UpdateView callback appends one short text to events in call order, and some also call the
 * test's hooks, so a test can check the sequence afterwards and act at chosen moments during a
 * run. Step ends and guest groups fire onEvents, notices and workDone fire onNotice, and the three
 * questions about other attachments return what the matching hook answers, or GoOn when it is
 * unset.
 */
#include "RecordingView.h"

QString RecordingView::name(Run run) {
    switch (run) {
    case Run::Full:
        return "full";
    case Run::StayingGuestsAlone:
        return "step 7";
    case Run::StockAndBanquets:
        return "stock";
    }
    // Reached only for a value that none of the cases matches.
    return "?";
}

QString RecordingView::name(Notice notice) {
    switch (notice) {
    case Notice::CheckPosAccountsClosed:
        return "CheckPosAccountsClosed";
    case Notice::CheckVelmoraShutDown:
        return "CheckVelmoraShutDown";
    case Notice::UpdateCompleted:
        return "UpdateCompleted";
    case Notice::ConnectionFailed:
        return "ConnectionFailed";
    case Notice::StockAndBanquetsCompleted:
        return "StockAndBanquetsCompleted";
    }
    return "?";
}

void RecordingView::runStarted(Run run) {
    events << "start " + name(run);
}
void RecordingView::notice(Notice notice) {
    events << "notice " + name(notice);
    // The hook runs after the text is recorded, so it already sees this notice in events.
    if (onNotice)
        onNotice();
}
void RecordingView::workDone(Run run, int failedStatements) {
    events << QString("done %1, %2 failed").arg(name(run)).arg(failedStatements);
    // workDone counts as a notice for the hook, though its text is recorded as "done ...".
    if (onNotice)
        onNotice();
}
void RecordingView::progressTotal(int total) {
    events << QString("total %1").arg(total);
}
void RecordingView::progress(int done) {
    events << QString("progress %1").arg(done);
}
void RecordingView::working(bool working) {
    events << (working ? "busy" : "idle");
}
void RecordingView::stepStarted(int step) {
    events << QString("begin step %1").arg(step);
}
void RecordingView::stepEnded(int step, int failedStatements) {
    events << QString("step %1 done, %2 failed").arg(step).arg(failedStatements);
    messagesDelivered();
}
void RecordingView::guestGroupDone() {
    events << "group done";
    messagesDelivered();
}
void RecordingView::stayingGuestsStopped(const QString& group, const QString& reason) {
    events << QString("step 7 stopped at group %1: %2").arg(group, reason);
}
void RecordingView::stayingGuestsNeedProcedures(const QStringList& missing) {
    events << "step 7 needs " + missing.join(", ");
}
RecordingView::OthersAttachedChoice
RecordingView::othersAttached(const QList<OtherAttachment>& others) {
    events << QString("others attached: %1").arg(others.size());
    return onOthersAttached ? onOthersAttached(others) : OthersAttachedChoice::GoOn;
}
RecordingView::OthersAttachedChoice RecordingView::othersUnseen(const QString& user) {
    events << "others unseen by " + user;
    return onOthersUnseen ? onOthersUnseen(user) : OthersAttachedChoice::GoOn;
}
RecordingView::OthersAttachedChoice RecordingView::othersNotLooked(const QString& why) {
    events << "others not looked: " + why;
    return onOthersNotLooked ? onOthersNotLooked(why) : OthersAttachedChoice::GoOn;
}
void RecordingView::runEnded(Run run, const Outcome& outcome) {
    const char* end = "completed";
    // Any end other than HeldElsewhere or Cancelled is recorded as completed.
    if (outcome.end == Outcome::End::HeldElsewhere)
        end = "held elsewhere";
    else if (outcome.end == Outcome::End::Cancelled)
        end = "cancelled";
    // A full run cancelled with 2 failed statements gives "end full: cancelled, 2 failed".
    events << QString("end %1: %2, %3 failed").arg(name(run), end).arg(outcome.failedStatements);
}
void RecordingView::messagesDelivered() {
    if (onEvents)
        onEvents();
}
