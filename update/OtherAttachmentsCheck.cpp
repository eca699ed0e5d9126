/*
 * Asks the database, once per run, who else is attached, and lets the operator decide whether to
 * go on. beforeFirstStatement loops over look(), which runs lookOnce on an attachment. After a
 * lost connection, look() tries once more, and lookFailed sorts any error into a look not made or
 * a failed look. What was found is kept in others_, user_ and failure_ for the view's dialogs. A
 * Cancel leaves as RunCancelled, carrying one of the three log lines.
 */
#include "update/OtherAttachmentsCheck.h"

#include "db/ConnectionString.h"
#include "db/Database.h"
#include "db/EngineError.h"
#include "db/ReadOnlyQueries.h"

using Choice = UpdateView::OthersAttachedChoice;

const QString OtherAttachmentsCheck::CancelledLogLine = QStringLiteral(
    "ZRUSENO        | Obsluha zrusila beh kvuli dalsim pripojenim k databazi, nic nebylo "
    "odeslano.");
const QString OtherAttachmentsCheck::CancelledUnseenLogLine = QStringLiteral(
    "ZRUSENO        | Obsluha zrusila beh, dalsi pripojeni k databazi nelze overit, nic nebylo "
    "odeslano.");

const QString OtherAttachmentsCheck::CancelledNotLookedLogLine = QStringLiteral(
    "ZRUSENO        | Obsluha zrusila beh, dalsi pripojeni k databazi nelze zjistit (server "
    "neodpovedel na dotaz), nic nebylo odeslano.");

OtherAttachmentsCheck::OtherAttachmentsCheck(Database& database, UpdateView& view)
    : database_(database), view_(view) {}

void OtherAttachmentsCheck::beforeFirstStatement() {
    if (looked_ || view_.unattended())
        return;
    // looked_ is set before the first look, so a later call does nothing, even after this one
    // threw RunCancelled.
    looked_ = true;
    if (ConnectionTarget::parse(database_.connectionString()).local())
        return;
    for (;;) {
        switch (look()) {
        case Look::Clear:
        case Look::NotMade:
            return;
        case Look::Failed:
            switch (view_.othersNotLooked(failure_)) {
            case Choice::LookAgain:
                // LookAgain restarts the loop, which asks the server anew in a fresh look.
                continue;
            case Choice::GoOn:
                return;
            case Choice::Cancel:
                throw RunCancelled(CancelledNotLookedLogLine);
            }
            return;
        case Look::Unseen:
            // Here only Cancel stops the run; any other answer, LookAgain included, goes on
            // without looking again.
            if (view_.othersUnseen(user_) == Choice::Cancel)
                throw RunCancelled(CancelledUnseenLogLine);
            return;
        case Look::Others:
            switch (view_.othersAttached(others_)) {
            case Choice::LookAgain:
                continue;
            case Choice::GoOn:
                return;
            case Choice::Cancel:
                throw RunCancelled(CancelledLogLine);
            }
        }
    }
}

OtherAttachmentsCheck::Look OtherAttachmentsCheck::look() {
    try {
        return lookOnce();
    } catch (const EngineError& error) {
        // An attachment the server dropped since the last run (a restarted
        // server) is made anew once.
        if (!error.connectionLost())
            return lookFailed(error);
    }
    // Reached only after a lost connection; a failure on this second try goes straight to
    // lookFailed.
    try {
        return lookOnce();
    } catch (const EngineError& error) {
        return lookFailed(error);
    }
}

// No attachment to look through: nothing can be sent either. An attachment
// that works and a look the server refused: whether others are attached is
// not known.
OtherAttachmentsCheck::Look OtherAttachmentsCheck::lookFailed(const EngineError& error) {
    if (error.connectionLost() || !database_.connected())
        return Look::NotMade;
    failure_ = error.message();
    return Look::Failed;
}

OtherAttachmentsCheck::Look OtherAttachmentsCheck::lookOnce() {
    return database_.withAttachment([&] {
        ReadOnlyQueries queries(database_);
        // When not every attachment can be seen, the list is not read; only the connection's user
        // is kept for the question.
        if (!seesAllAttachments(queries)) {
            user_ = connectionUser(queries);
            return Look::Unseen;
        }
        others_ = readOtherAttachments(queries);
        return others_.isEmpty() ? Look::Clear : Look::Others;
    });
}
