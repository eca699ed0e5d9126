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

OtherAttachmentsCheck::OtherAttachmentsCheck(Database& database, UpdateView& view)
    : database_(database), view_(view) {}

void OtherAttachmentsCheck::beforeFirstStatement() {
    if (looked_ || view_.unattended())
        return;
    looked_ = true;
    if (ConnectionTarget::parse(database_.connectionString()).local())
        return;
    for (;;) {
        switch (look()) {
        case Look::Clear:
        case Look::NotMade:
            return;
        case Look::Unseen:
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
            return Look::NotMade;
    }
    try {
        return lookOnce();
    } catch (const EngineError&) {
        return Look::NotMade;
    }
}

OtherAttachmentsCheck::Look OtherAttachmentsCheck::lookOnce() {
    return database_.withAttachment([&] {
        ReadOnlyQueries queries(database_);
        if (!seesAllAttachments(queries)) {
            user_ = connectionUser(queries);
            return Look::Unseen;
        }
        others_ = readOtherAttachments(queries);
        return others_.isEmpty() ? Look::Clear : Look::Others;
    });
}
