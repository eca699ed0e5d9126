#pragma once

#include "Database.h"
#include "LogText.h"
#include "RunLog.h"
#include "StatementRunner.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <ostream>

// Readable QString values in test failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* os) {
    *os << "{\n";
    for (const QString& s : list)
        *os << "  \"" << s.toStdString() << "\"\n";
    *os << "}";
}

// Creates an empty dialect-1 WIN1250 database file for the embedded engine; false
// (with the reason) when the engine is not available.
bool createEmptyDatabase(const QString& path, QString* why = nullptr);

// Copies a substitute hotel database built from the project's scripts (once
// per test process) to path. false when it cannot be built.
bool copyHotelDatabase(const QString& path, bool withSampleData, QString* why = nullptr);
// The same sample hotel in a database without a character set (NONE), its
// text held as Windows-1250 bytes, as in older hotel databases.
bool copyNoneCharsetHotel(const QString& path, QString* why = nullptr);

// What gfix -sql_dialect does to the database file at path, with the
// embedded engine as SYSDBA; throws EngineError.
void setDatabaseDialect(const QString& path, int dialect);
// What gfix -mode read_only (or read_write) does to it; throws EngineError.
void setDatabaseReadOnly(const QString& path, bool readOnly);

// A database file of the test's own, opened by the embedded engine as SYSDBA.
// What the tests' value helpers give for a query the engine refused.
inline const QString RefusedValue = QStringLiteral("<refused>");

inline ConnectionSettings localDatabase(const QString& path) {
    return {path, QStringLiteral("SYSDBA"), std::nullopt};
}

// A throwaway database in a temporary directory, a connection to it, a log
// and a statement runner. Skips the test when the engine is missing.
class DatabaseTest : public ::testing::Test {
  protected:
    enum class Content { Empty, HotelSchema, SampleHotel };
    explicit DatabaseTest(Content content = Content::Empty) : content_(content) {}

    void SetUp() override;

    QString dbPath() const { return dir_.filePath("test.fdb"); }
    QString logPath() const { return dir_.filePath("VLHDPH2013.log"); }
    QStringList log() const { return logMessages(logPath()); }
    // Runs statements through a second, independent connection; a value read
    // that way is RefusedValue when the engine refused the query.
    void execOutside(const QString& sql);
    QString valueOutside(const QString& sql);

    QTemporaryDir dir_;
    Database db_;
    std::unique_ptr<RunLog> runLog_;
    std::unique_ptr<StatementRunner> runner_;

  private:
    Content content_;
};
