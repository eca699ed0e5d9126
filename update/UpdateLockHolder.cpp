/*
 * Formats an update lock's holder twice: for the run log (no diacritics) and for the operator
 * (Czech, one item a line). It also builds the exception for a lock held elsewhere, and describes
 * a local process that keeps a database file open as a holder. Both texts test the same three
 * cases in the same order: attachments unreadable, holder unconfirmed, holder confirmed.
 */
#include "update/UpdateLockHolder.h"

#include "db/RunLog.h"
#include "text/CzechText.h"
#include "text/OneLine.h"
#include "update/FileUsers.h"

#include <QSysInfo>

// Any user of the database may write the lock table's row: what it holds is
// shown one line a value, and not without end.
QString UpdateLockHolder::logText() const {
    // Tested first, because an unconfirmed holder with an empty list would otherwise be logged as
    // having "zadna" other attachments, when nobody knows.
    if (!confirmed && !attachmentsUnread.isEmpty())
        return QStringLiteral(
                   "drzitele nelze overit: zaznam zamku (uzivatel %1, PID %2), pripojeni "
                   "k databazi nelze zjistit: %3")
            .arg(oneLine(user), oneLine(pid), oneLine(attachmentsUnread, 1000));
    if (!confirmed)
        return QStringLiteral("drzitele nelze urcit: zaznam zamku (uzivatel %1, PID %2) neodpovida "
                              "zadnemu pripojeni, ktere server ukazuje; dalsi pripojeni: %3")
            .arg(oneLine(user), oneLine(pid),
                 otherAttachments.isEmpty()
                     ? QStringLiteral("zadna")
                     : oneLine(otherAttachments.join(QStringLiteral("; ")), 2000));
    // A holder with no readable start time shows "?" in place of the time.
    return QStringLiteral("uzivatel %1, pocitac %2, program %3 (PID %4), od %5")
        .arg(oneLine(user), oneLine(host), oneLine(program), oneLine(pid),
             since ? RunLog::timeStamp(*since, QLocale::system()) : QStringLiteral("?"));
}

QString UpdateLockHolder::displayText() const {
    if (!confirmed && !attachmentsUnread.isEmpty())
        return QStringLiteral("připojení, které nelze ověřit: záznam zámku (uživatel %1, PID %2)\n"
                              "připojení k databázi nelze zjistit: %3")
            .arg(oneLine(user), oneLine(pid), oneLine(attachmentsUnread, 1000));
    if (!confirmed) {
        QString text = QStringLiteral("připojení, které nelze určit: záznam zámku (uživatel %1, "
                                      "PID %2) neodpovídá žádnému připojení, které server "
                                      "ukazuje\ndalší připojení k databázi:")
                           .arg(oneLine(user), oneLine(pid));
        if (otherAttachments.isEmpty())
            text += QStringLiteral(" žádná");
        // Each attachment gets its own line, capped at 1000 characters, where the log joins them
        // with "; " into one line capped at 2000.
        for (const QString& other : otherAttachments)
            text += QStringLiteral("\n- ") + oneLine(other, 1000);
        return text;
    }
    return QStringLiteral("uživatel: %1\npočítač: %2\nprogram: %3 (PID %4)\nod: %5")
        .arg(oneLine(user), oneLine(host), oneLine(program), oneLine(pid),
             since ? operatorDateTime(*since) : QStringLiteral("?"));
}

// The base is initialised before holder_, so logText reads the holder before it is moved. what()
// thus carries the log wording.
UpdateLockedElsewhere::UpdateLockedElsewhere(UpdateLockHolder holder)
    : std::runtime_error("the database is being updated by another run: " +
                         holder.logText().toStdString()),
      holder_(std::move(holder)) {}

UpdateLockHolder holderOfFile(const QString& path) {
    const QString unknown = QStringLiteral("?");
    // Fields are filled in declaration order; confirmed keeps its default true. The host is always
    // this computer, since the process that has the file open runs here.
    UpdateLockHolder holder{unknown, QSysInfo::machineHostName(), unknown, unknown, std::nullopt};
    const QList<FileUser> users = otherProcessesWithFileOpen(path);
    // When no process is found, every value but the host stays "?".
    if (users.isEmpty())
        return holder;
    // Only the first process found is named, however many have the file open.
    const FileUser& user = users.first();
    holder.user = user.user.isEmpty() ? unknown : user.user;
    holder.program = user.program.isEmpty() ? unknown : user.program;
    holder.pid = QString::number(user.pid);
    // An invalid start time leaves since empty, which both texts show as "?".
    if (user.since.isValid())
        holder.since = user.since;
    return holder;
}
