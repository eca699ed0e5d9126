#pragma once

#include <QString>
#include <QStringList>

// The connection's name=value parameter lines ("USER NAME", "PASSWORD").
// Setting a parameter to the empty text removes its line altogether.
class ConnectionParams {
  public:
    ConnectionParams() = default;
    explicit ConnectionParams(QStringList lines) : lines_(std::move(lines)) {}

    QString value(const QString& name) const;
    bool contains(const QString& name) const;
    void setValue(const QString& name, const QString& value);
    const QStringList& lines() const { return lines_; }

  private:
    qsizetype indexOf(const QString& name) const;
    QStringList lines_;
};
