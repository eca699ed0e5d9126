/*
 * Holds a read-only transaction, a prepared statement and its result set on the Database's
 * attachment, stamped with that attachment's generation. open() builds all three and fetches the
 * first row, next() fetches the rows after it, and fieldByName() reads the current one. close(),
 * also run by the destructor, takes them down. Each fetch and each close first compares the stamp
 * with the database, and on a newer or lost attachment nothing is sent to the server.
 */
#include "db/QueryCursor.h"

#include "db/Database.h"
#include "db/EngineError.h"
#include "db/FieldText.h"
#include "db/Statement.h"
#include "db/StatementGate.h"

#include <ibase.h>

#include <stdexcept>

QueryCursor::QueryCursor(Database& database, QString sql, StatementGate* gate)
    : database_(database), sql_(std::move(sql)), gate_(gate) {}

QueryCursor::~QueryCursor() {
    close();
}

void QueryCursor::open() {
    if (isOpen())
        return;
    try {
        // Asked before attaching, so that it sees a connection that was lost.
        if (gate_)
            database_.forgetIfLost([&] { gate_->beforeSending(database_); });
        database_.withAttachment([&] {
            transaction_ = database_.startReadTransaction();
            statement_ =
                std::make_unique<fb::Statement>(database_.attachment(), transaction_.get(), sql_);
            cursor_ = statement_->openCursor();
            generation_ = database_.generation();
            eof_ = false;
            fetch();
        });
    } catch (const EngineError&) {
        // Releases whatever the failed open had built before the error goes on.
        close();
        throw;
    }
}

void QueryCursor::checkAttachment() {
    // The attachment the cursor lives on was dropped and made anew: the
    // cursor is gone with it.
    if (database_.generation() != generation_ || !database_.connected())
        throw EngineError(EngineError::engineCodeOf(isc_conn_lost), -901,
                          QStringLiteral("Connection lost to database"), isc_conn_lost);
}

void QueryCursor::fetch() {
    database_.forgetIfLost([&] {
        checkAttachment();
        fb::guarded([&] {
            fb::Status status;
            // Any result but RESULT_OK, the end of the rows included, marks eof.
            eof_ = cursor_->fetchNext(&status, statement_->row()) != Firebird::IStatus::RESULT_OK;
        });
    });
}

void QueryCursor::next() {
    if (!isOpen() || eof_)
        return;
    fetch();
}

QString QueryCursor::fieldByName(const QString& name) const {
    if (!isOpen() || eof_)
        throw std::runtime_error("The query has no current row");
    return fb::guarded([&] {
        fb::Status status;
        Firebird::IMessageMetadata* meta = statement_->outputMetadata();
        const unsigned count = meta->getCount(&status);
        // The first column whose alias or underlying field name equals name, ignoring case, is the
        // one read.
        for (unsigned i = 0; i < count; ++i) {
            const QString alias = QString::fromUtf8(meta->getAlias(&status, i));
            const QString field = QString::fromUtf8(meta->getField(&status, i));
            if (alias.compare(name, Qt::CaseInsensitive) == 0 ||
                field.compare(name, Qt::CaseInsensitive) == 0)
                return fieldText(database_.attachment(), transaction_.get(), meta, i,
                                 statement_->row());
        }
        throw std::runtime_error("Field '" + name.toStdString() + "' not found");
    });
}

void QueryCursor::close() noexcept {
    // On a dropped or remade attachment the cursor, statement and transaction are let go without a
    // call to the server, and the transaction is replaced by an empty one instead of being rolled
    // back.
    const bool sameAttachment = database_.connected() && database_.generation() == generation_;
    if (cursor_ && sameAttachment) {
        try {
            fb::Status status;
            cursor_->close(&status);
            cursor_.release();
        } catch (...) {
        }
    }
    cursor_.reset();
    statement_.reset();
    if (sameAttachment)
        transaction_.rollbackQuietly(); // read-only: nothing to keep
    else
        transaction_ = fb::Transaction();
    eof_ = true;
}
