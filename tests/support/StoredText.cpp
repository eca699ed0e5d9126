/*
 * Reads stored values straight from a Firebird database over a separate attachment that asks for
 * no character set conversion, so text comes back as the bytes the database holds.
 * withReadTransaction attaches, starts one transaction, runs the given work, commits and detaches
 * inside fb::guarded; readRows prepares and runs a query and decodes each row with field.
 * storedTexts uses these to list the character columns of user tables and gather every non-null
 * value of each.
 */
#include "StoredText.h"

#include "db/FbApi.h"

#include <QStringList>

#include <ibase.h>

#include <cstdint>
#include <cstring>
#include <vector>

using namespace Firebird;

namespace {

fb::Ref<IAttachment> attachWithoutConversion(const QString& databasePath) {
    fb::Status status;
    // Connection parameters: user SYSDBA, character set NONE so the server does not transliterate
    // text, and SQL dialect 1, the dialect the statements in readRows are prepared with.
    fb::Owned<IXpbBuilder> dpb(fb::util()->getXpbBuilder(&status, IXpbBuilder::DPB, nullptr, 0));
    dpb->insertString(&status, isc_dpb_user_name, "SYSDBA");
    dpb->insertString(&status, isc_dpb_lc_ctype, "NONE");
    dpb->insertInt(&status, isc_dpb_sql_dialect, 1);
    fb::Ref<IProvider> provider(fb::master()->getDispatcher());
    const QByteArray target = databasePath.toUtf8();
    return fb::Ref<IAttachment>(provider->attachDatabase(
        &status, target.constData(), dpb->getBufferLength(&status), dpb->getBuffer(&status)));
}

QByteArray field(IMessageMetadata* meta, unsigned i, const unsigned char* row) {
    fb::Status status;
    // Each column has a 16-bit null indicator at its own offset in the row buffer; a set indicator
    // yields the text <null> instead of a value.
    if (*reinterpret_cast<const std::int16_t*>(row + meta->getNullOffset(&status, i)))
        return "<null>";
    const unsigned char* data = row + meta->getOffset(&status, i);
    const unsigned length = meta->getLength(&status, i);
    // The low bit of a Firebird type code marks a nullable column, so it is masked off before
    // matching.
    switch (meta->getType(&status, i) & ~1u) {
    case SQL_VARYING: {
        std::uint16_t used = 0;
        std::memcpy(&used, data, sizeof used);
        // A VARCHAR value starts with its 16-bit used length, followed by that many bytes.
        return QByteArray(reinterpret_cast<const char*>(data) + sizeof used, used);
    }
    case SQL_TEXT:
        // CHAR values fill their declared length, trailing padding included.
        return QByteArray(reinterpret_cast<const char*>(data), length);
    case SQL_SHORT: {
        std::int16_t v = 0;
        std::memcpy(&v, data, sizeof v);
        return QByteArray::number(v);
    }
    case SQL_LONG: {
        std::int32_t v = 0;
        std::memcpy(&v, data, sizeof v);
        return QByteArray::number(v);
    }
    case SQL_INT64: {
        std::int64_t v = 0;
        std::memcpy(&v, data, sizeof v);
        return QByteArray::number(static_cast<qlonglong>(v));
    }
    default:
        // Other types are not decoded; the text names the raw type code instead.
        return "<type " + QByteArray::number(meta->getType(&status, i)) + ">";
    }
}

QList<QList<QByteArray>> readRows(IAttachment* attachment, ITransaction* transaction,
                                  const QString& sql) {
    fb::Status status;
    const QByteArray text = sql.toUtf8();
    fb::Ref<IStatement> statement(attachment->prepare(&status, transaction, 0, text.constData(), 1,
                                                      IStatement::PREPARE_PREFETCH_METADATA));
    fb::Ref<IMessageMetadata> meta(statement->getOutputMetadata(&status));
    // One buffer sized by the output metadata receives each fetched row in turn, and field decodes
    // from it before the next fetch overwrites it.
    std::vector<unsigned char> row(meta->getMessageLength(&status));
    fb::Ref<IResultSet> cursor(
        statement->openCursor(&status, transaction, nullptr, nullptr, meta.get(), 0));
    QList<QList<QByteArray>> rows;
    const unsigned columns = meta->getCount(&status);
    while (cursor->fetchNext(&status, row.data()) == IStatus::RESULT_OK) {
        QList<QByteArray> fields;
        for (unsigned i = 0; i < columns; ++i)
            fields << field(meta.get(), i, row.data());
        rows << fields;
    }
    cursor.release()->close(&status);
    return rows;
}

template <typename F> auto withReadTransaction(const QString& databasePath, F&& f) {
    return fb::guarded([&] {
        fb::Ref<IAttachment> attachment = attachWithoutConversion(databasePath);
        fb::Status status;
        fb::Ref<ITransaction> transaction(attachment->startTransaction(&status, 0, nullptr));
        auto result = f(attachment.get(), transaction.get());
        transaction.release()->commit(&status);
        attachment.release()->detach(&status);
        return result;
    });
}

} // namespace

QList<QList<QByteArray>> storedRows(const QString& databasePath, const QString& sql) {
    return withReadTransaction(
        databasePath, [&](IAttachment* a, ITransaction* t) { return readRows(a, t, sql); });
}

QMap<QString, QList<QByteArray>> storedTexts(const QString& databasePath) {
    return withReadTransaction(databasePath, [&](IAttachment* a, ITransaction* t) {
        // CHAR (14) and VARCHAR (37) columns of the tables, not of views.
        const QList<QList<QByteArray>> columns = readRows(
            a, t,
            QStringLiteral("select trim(rf.rdb$relation_name), trim(rf.rdb$field_name) "
                           "from rdb$relation_fields rf "
                           "join rdb$relations r on r.rdb$relation_name = rf.rdb$relation_name "
                           "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                           "where coalesce(r.rdb$system_flag, 0) = 0 and r.rdb$view_blr is null "
                           "and f.rdb$field_type in (14, 37) order by 1, 2"));
        QMap<QString, QList<QByteArray>> out;
        for (const QList<QByteArray>& c : columns) {
            const QString table = QString::fromLatin1(c[0]);
            const QString column = QString::fromLatin1(c[1]);
            // Each key is "TABLE.COLUMN"; values are collected in the order the query returns
            // them, and a column holding only nulls still gets an empty list.
            QList<QByteArray>& values = out[table + QLatin1Char('.') + column];
            for (const QList<QByteArray>& row : readRows(
                     a, t,
                     QStringLiteral("select %1 from %2 where %1 is not null").arg(column, table)))
                values << row[0];
        }
        return out;
    });
}
