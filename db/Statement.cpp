/*
 * Wraps one prepared Firebird statement. The constructor prepares the UTF-8 text in the database's
 * dialect, keeps its output metadata and sizes a row buffer to one output message. Later calls
 * reuse that buffer to execute or to fetch through a cursor. Each API call runs inside guarded
 * with its own Status.
 */
#include "db/Statement.h"

#include "db/Database.h"

#include <ibase.h>

using namespace Firebird;

namespace fb {

Statement::Statement(IAttachment* attachment, ITransaction* transaction, const QString& sql)
    : attachment_(attachment), transaction_(transaction) {
    guarded([&] {
        Status status;
        const QByteArray text = sql.toUtf8();
        statement_ = Ref<IStatement>(attachment->prepare(&status, transaction, 0, text.constData(),
                                                         Database::SqlDialect,
                                                         IStatement::PREPARE_PREFETCH_METADATA));
        output_ = Ref<IMessageMetadata>(statement_->getOutputMetadata(&status));
        // The buffer holds exactly one output message, so execute and fetchNext can write a whole
        // row into it.
        row_.assign(output_->getMessageLength(&status), 0);
    });
}

bool Statement::returnsRows() {
    return guarded([&] {
        Status status;
        const unsigned type = statement_->getType(&status);
        return type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd;
    });
}

unsigned Statement::columnCount() {
    return guarded([&] {
        Status status;
        return output_->getCount(&status);
    });
}

void Statement::execute() {
    guarded([&] {
        Status status;
        // A SELECT is run by opening its cursor and closing it at once, without reading any row.
        if (returnsRows()) {
            Ref<IResultSet> cursor = openCursor();
            cursor->close(&status);
            cursor.release();
            return;
        }
        // Output values from a non-SELECT statement, such as EXECUTE PROCEDURE, land in row_.
        statement_->execute(&status, transaction_, nullptr, nullptr, output_.get(), row_.data());
    });
}

Ref<IResultSet> Statement::openCursor() {
    return guarded([&] {
        Status status;
        return Ref<IResultSet>(
            statement_->openCursor(&status, transaction_, nullptr, nullptr, output_.get(), 0));
    });
}

bool Statement::executeWithOutput() {
    execute();
    // Returns true when the statement has output columns, and row() then holds their values.
    return columnCount() > 0;
}

} // namespace fb
