#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

// Text as the database stores it, read through an attachment of its own with
// the NONE connection character set, which hands every text over as its
// bytes, unconverted: what a check of Czech text's bytes needs, whatever the
// database's character set. Throws EngineError when the engine refuses.

// Every row of a query: text fields as their stored bytes (CHAR with its
// padding), whole numbers in decimal, null as "<null>".
QList<QList<QByteArray>> storedRows(const QString& databasePath, const QString& sql);

// Every value of every text column of every user table, keyed "TABLE.COLUMN";
// nulls are left out.
QMap<QString, QList<QByteArray>> storedTexts(const QString& databasePath);
