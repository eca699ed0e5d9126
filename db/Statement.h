#pragma once

#include "db/FbApi.h"

#include <QString>

#include <vector>

namespace fb {

// A statement prepared in dialect 1. The text goes to the server exactly as
// given: nothing scans it for parameter markers, so ":AVar" references inside
// a procedure body reach the server unchanged.
class Statement {
  public:
    Statement(Firebird::IAttachment* attachment, Firebird::ITransaction* transaction,
              const QString& sql);

    bool returnsRows(); // a SELECT (or SELECT ... FOR UPDATE)
    // Runs a statement without reading a result set.
    void execute();
    // Opens the result set; the statement keeps the output buffer.
    Ref<Firebird::IResultSet> openCursor();
    // Executes a statement that hands back one row of output values (EXECUTE
    // PROCEDURE) into the output buffer; false when it has no outputs.
    bool executeWithOutput();

    Firebird::IMessageMetadata* outputMetadata() const { return output_.get(); }
    unsigned char* row() { return row_.data(); }
    unsigned columnCount();
    Firebird::IAttachment* attachment() const { return attachment_; }
    Firebird::ITransaction* transaction() const { return transaction_; }

  private:
    Firebird::IAttachment* attachment_;
    Firebird::ITransaction* transaction_;
    Ref<Firebird::IStatement> statement_;
    Ref<Firebird::IMessageMetadata> output_;
    std::vector<unsigned char> row_;
};

} // namespace fb
