/*
 * Checks a backup recorded by an earlier phase against the disk, cheapest test first: no record,
 * no hash, missing file, wrong size, unreadable, then a differing SHA-256. Only a backup that
 * passes every test is Whole. Every other result carries a Czech detail that names the file and
 * what differed.
 */
#include "fleet/BackupLook.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace BackupLook {

std::optional<Digest> digestOf(const QString& file) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // addData reads the whole device, and a read error yields no digest rather than a partial one.
    if (!hash.addData(&in))
        return std::nullopt;
    // The size is taken from the opened file, as it stood when it was hashed.
    return Digest{QString::fromLatin1(hash.result().toHex()), in.size()};
}

Look at(const std::optional<PhaseOutcome::BackupFile>& backup) {
    if (!backup)
        return {Result::NotSeen,
                QStringLiteral("o záloze z dřívějšího běhu fleet nemá záznam (velikost a otisk), "
                               "podle kterého by poznal, že je celá")};
    // A record with an empty hash is reported as NotSeen and is never compared with the file.
    if (backup->sha256.isEmpty())
        return {Result::NotSeen,
                QStringLiteral("záloha %1 z dřívějšího běhu je na serveru jiného počítače; fleet "
                               "nevidí, zda tam ještě je celá")
                    .arg(backup->file)};
    const QFileInfo info(backup->file);
    if (!info.exists())
        return {Result::Missing,
                QStringLiteral("záloha %1 z dřívějšího běhu již neexistuje (smazána nebo "
                               "přesunuta)")
                    .arg(backup->file)};
    // Size is compared before hashing, so a cut-short or regrown file is caught without reading
    // it.
    if (info.size() != backup->size)
        return {Result::Changed, QStringLiteral("záloha %1 z dřívějšího běhu má %2 bajtů místo %3 "
                                                "(useknutá nebo přepsaná)")
                                     .arg(backup->file)
                                     .arg(info.size())
                                     .arg(backup->size)};
    // Reached only when the sizes match, so a different hash here means the contents changed.
    const std::optional<Digest> digest = digestOf(backup->file);
    if (!digest)
        return {Result::Changed,
                QStringLiteral("zálohu %1 z dřívějšího běhu nelze přečíst").arg(backup->file)};
    if (digest->sha256 != backup->sha256)
        return {Result::Changed,
                QStringLiteral("záloha %1 z dřívějšího běhu se od svého pořízení změnila (jiný "
                               "otisk SHA-256)")
                    .arg(backup->file)};
    return {Result::Whole, {}};
}

} // namespace BackupLook
