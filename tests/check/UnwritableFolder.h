#pragma once

#include <QString>

// A folder that a backup cannot be written to, even by root, for as long as
// the object lives: made immutable, or a file system too small for any
// backup mounted on it. Both need privileges a test machine may not give;
// ready() says whether it worked, why() why not.
class UnwritableFolder {
  public:
    enum class Kind { Immutable, Full };

    // Creates folder if it is not there yet. A Full folder holds size (as
    // mount's tmpfs takes it): the default fits no backup, a larger one may
    // take a backup but not the database restored from it.
    UnwritableFolder(QString folder, Kind kind, const QString& size = QStringLiteral("48k"));
    ~UnwritableFolder();
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

    bool ready() const { return ready_; }
    const QString& why() const { return why_; }

  private:
    QString folder_;
    Kind kind_;
    bool ready_ = false;
    QString why_;
};
