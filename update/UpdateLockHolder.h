#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

// Who holds a database's update lock, as the holder wrote it down when it
// took the lock: the database user, the workstation, the program and its
// process id, and the server's time when the hold began (none when it cannot
// be read).
struct UpdateLockHolder {
    QString user;
    QString host;
    QString program;
    QString pid;
    std::optional<QDateTime> since;
    // Whether the server shows an attachment of that user, process id and
    // program. When it does not, the values above are
    // only what the row says (an ended holder, or text someone else left),
    // and the texts below say instead that the database is held by an
    // attachment that cannot be named, listing otherAttachments.
    bool confirmed = true;
    // The other attachments the server shows, in the wording of
    // attachmentText, when the holder is not confirmed.
    QStringList otherAttachments = {};
    // Why the server's attachments could not be read (the engine's message)
    // when the holder could not be confirmed for that reason: then nobody
    // knows who else is attached, which is no "none".
    QString attachmentsUnread = {};

    // "uzivatel SYSDBA, pocitac ..., program ... (PID 42), od ..." (no
    // diacritics, the time in the log's regional format, for the run log).
    // Each value is one line (oneLine).
    QString logText() const;
    // The same in Czech with diacritics, one item a line, the time as every
    // operator's text shows it (operatorDateTime), for the operator.
    QString displayText() const;
};

// The program of this computer that has a database file open, as a holder:
// the system user it runs as, this computer, its executable, process id and
// start; "?" for what cannot be seen.
UpdateLockHolder holderOfFile(const QString& path);

// Another run holds the database. Nothing was sent by the run that got it.
class UpdateLockedElsewhere : public std::runtime_error {
  public:
    explicit UpdateLockedElsewhere(UpdateLockHolder holder);
    const UpdateLockHolder& holder() const { return holder_; }

  private:
    UpdateLockHolder holder_;
};
