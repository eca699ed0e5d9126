/*
 * Renders the same reports and results as Czech text for an operator in a terminal. Helpers format
 * numbers with Czech grouping using plain spaces, yes/no answers, counts that could not be found
 * out, two-column rows, the rights line and the findings block. Each public function appends its
 * sections to one string in a fixed order and ends with a findings block or a result sentence.
 * backupText returns early when no restore check ran, and restoreText's last lines depend on
 * whether placement was withheld. Apart from the shared locale constant, nothing holds state.
 */
#include "check/ReportText.h"

#include "backup/Backup.h"
#include "backup/Restore.h"
#include "db/Database.h"
#include "inspect/Preflight.h"
#include "inspect/RunRecordReport.h"
#include "inspect/Verify.h"
#include "text/CzechText.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>

namespace {

// One Czech locale shared by number and decimal for grouping and the decimal comma.
const QLocale Czech(QLocale::Czech, QLocale::CzechRepublic);

// Digits grouped by plain blanks rather than the locale's non-breaking ones,
// which terminals and log viewers do not all show.
QString number(qlonglong n) {
    // For example, 1234567 formats as "1 234 567"; the locale's non-breaking group separator is
    // swapped for a plain space.
    return Czech.toString(n).replace(QChar(0x00A0), QLatin1Char(' '));
}
QString decimal(double value) {
    // Always one decimal place with the Czech decimal comma, for example 2.5 seconds shows as
    // "2,5".
    return Czech.toString(value, 'f', 1).replace(QChar(0x00A0), QLatin1Char(' '));
}

QString yesNo(bool value) {
    return value ? QStringLiteral("ano") : QStringLiteral("ne");
}

// An empty optional reads as "nelze zjistit" (cannot be found out) instead of yes or no.
QString yesNo(const std::optional<bool>& value) {
    return value ? yesNo(*value) : QStringLiteral("nelze zjistit");
}

QString countText(const Count& n) {
    return n ? number(qlonglong(*n)) : QStringLiteral("nelze zjistit");
}

// MB here means 1024 × 1024 bytes. For example, 5242880 bytes gives "5,0 MB (5 242 880 B)".
QString sizeText(std::int64_t bytes) {
    return decimal(double(bytes) / (1024.0 * 1024.0)) + QStringLiteral(" MB (") +
           number(qlonglong(bytes)) + QStringLiteral(" B)");
}

// "  label ......... value" in two columns.
QString row(const QString& label, const QString& value, int width = 44) {
    // leftJustified pads the label to the given width but does not cut a longer one, so an
    // over-long label pushes its value to the right instead of losing text.
    return QStringLiteral("  ") + label.leftJustified(width) + QLatin1Char(' ') + value +
           QLatin1Char('\n');
}

QString attachmentLine(const OtherAttachment& a) {
    return QStringLiteral("  - ") + attachmentText(a) + QLatin1Char('\n');
}

// The checks go in order: rights that could not be read end the line as a finding; a database
// administrator needs nothing more; otherwise an empty missing list means the rights are enough.
// For example, two missing rights give ", chybí 2 (NÁLEZ)".
QString rightsLine(const UpdateRights& rights) {
    QString out = QStringLiteral("\nPráva pro aktualizaci: ");
    if (!rights.unreadable.isEmpty())
        return out + QStringLiteral("nelze zjistit (NÁLEZ)\n");
    out += QStringLiteral("uživatel ") + rights.user +
           (rights.role.isEmpty() ? QStringLiteral(" bez role")
                                  : QStringLiteral(" s rolí ") + rights.role);
    if (rights.administrator)
        return out + QStringLiteral(", správce databáze\n");
    if (rights.missing.isEmpty())
        return out + QStringLiteral(", postačují\n");
    return out + QStringLiteral(", chybí %1 (NÁLEZ)\n").arg(rights.missing.size());
}

// below: lines to show under the finding of a check, indented.
QString findingsText(const Findings& findings, const QString& allGood,
                     const QPair<QString, QStringList>& below = {}) {
    // With no findings only allGood is printed. Otherwise the count comes first, then each detail
    // with its check name in brackets, an indented fix when there is one, and the extra lines from
    // below under the finding whose check equals below.first.
    if (findings.isEmpty())
        return allGood + QLatin1Char('\n');
    QString out = QStringLiteral("Nálezy: %1\n").arg(findings.size());
    for (const Finding& f : findings) {
        out += QStringLiteral("  - ") + f.detail + QStringLiteral("  [") + f.check +
               QStringLiteral("]\n");
        if (!f.fix.isEmpty())
            out += QStringLiteral("      Náprava: ") + f.fix + QLatin1Char('\n');
        if (f.check == below.first)
            for (const QString& line : below.second)
                out += QStringLiteral("      ") + line + QLatin1Char('\n');
    }
    return out;
}

} // namespace

// Sections in order: server and database facts, other attachments, required objects and rights,
// what each step would change, recorded runs, whether the update already ran, and the findings
// with the result line.
QString preflightText(const PreflightReport& r) {
    QString out;
    out += QStringLiteral("Kontrola před aktualizací DPH 2013\n");
    out += QStringLiteral("Databáze: ") + r.connection + QStringLiteral("\n\n");

    const ServerFacts& f = r.facts;
    out += QStringLiteral("Server a databáze\n");
    out += row(QStringLiteral("Verze serveru"), f.serverVersion);
    out += row(QStringLiteral("Vyzkoušeno s"), TestedServersText);
    for (const QString& note : r.server.notes)
        out += row(QStringLiteral("Na tomto serveru"), note);
    out += row(QStringLiteral("Soubor databáze"), f.databaseFile);
    out += row(QStringLiteral("ODS"), QStringLiteral("%1.%2").arg(f.odsMajor).arg(f.odsMinor));
    // A dialect other than Database::SqlDialect is marked as a finding right in its row.
    out += row(QStringLiteral("SQL dialekt"),
               QString::number(f.dialect) + (f.dialect == Database::SqlDialect
                                                 ? QString()
                                                 : QStringLiteral("  (NÁLEZ: musí být 1)")));
    out += row(QStringLiteral("Velikost stránky"), number(f.pageSize) + QStringLiteral(" B"));
    out += row(QStringLiteral("Výchozí znaková sada"), f.characterSet);
    out += row(QStringLiteral("Velikost souboru"), sizeText(f.fileSize));
    // Firebird's "forced writes": every page written to the disk at once.
    out += row(QStringLiteral("Vynucený zápis na disk"),
               f.forcedWrites ? QStringLiteral("zapnutý") : QStringLiteral("vypnutý"));

    out += QStringLiteral("\nDalší připojení k databázi: ");
    // Three cases. If the attachments could not all be seen, the count is unverifiable and
    // whatever was seen is still listed. If the list is empty, the answer is none. Otherwise the
    // count is shown with a reason chosen by whether every attachment is this program's own.
    if (!r.attachmentsSeenOnlyBy.isEmpty()) {
        out += QStringLiteral("nelze ověřit (NÁLEZ: ") +
               attachmentsUnseenText(r.attachmentsSeenOnlyBy) + QStringLiteral(")\n");
        for (const OtherAttachment& a : r.otherAttachments)
            out += attachmentLine(a);
    } else if (r.otherAttachments.isEmpty()) {
        out += QStringLiteral("žádné\n");
    } else {
        // The list is non-empty here, so all_of decides between another run or open window of this
        // program holding the database and the hotel application, which has to be closed on every
        // computer.
        const bool onlyOwnTool = std::all_of(r.otherAttachments.begin(), r.otherAttachments.end(),
                                             [](const OtherAttachment& a) { return a.ownTool(); });
        out += QStringLiteral("%1 (NÁLEZ: %2)\n")
                   .arg(r.otherAttachments.size())
                   .arg(onlyOwnTool ? QStringLiteral("jiný běh nebo otevřené okno vlhdph2013 "
                                                     "databázi drží nebo ji může převzít")
                                    : QStringLiteral("hotelovou aplikaci je třeba ukončit na "
                                                     "všech počítačích"));
        for (const OtherAttachment& a : r.otherAttachments)
            out += attachmentLine(a);
    }

    out += QStringLiteral(
        "\nPotřebné objekty (tabulky, sloupce, procedury, funkce, generátory, role): ");
    // requiredObjectCount is the total checked, so the line reads either all of N present or M
    // missing of N, followed by the missing names.
    if (r.missing.isEmpty())
        out += QStringLiteral("všech %1 je přítomno\n").arg(r.requiredObjectCount);
    else
        out += QStringLiteral("chybí %1 z %2\n  %3\n")
                   .arg(r.missing.size())
                   .arg(r.requiredObjectCount)
                   .arg(r.missingDescribed().join(QStringLiteral(", ")));
    out += rightsLine(r.rights);

    const PreflightChanges& c = r.changes;
    // Step 6 has no row because it changes no counted rows; the note about step 7 run alone
    // appears only when procedures it needs are missing.
    out += QStringLiteral("\nCo aktualizace změní (počty řádků podle podmínek jejích příkazů)\n");
    out += row(QStringLiteral("Krok 1  POS_TAXES, sazby 14 a 20 %"), countText(c.posTaxes));
    out += row(QStringLiteral("Krok 2  FBS_VAT, vloží sazbu 15 %"), yesNo(c.fbsVatInsert15));
    out += row(QStringLiteral("Krok 2  FBS_VAT, vloží sazbu 21 %"), yesNo(c.fbsVatInsert21));
    out += row(QStringLiteral("Krok 3  CISSLUZ, služby"), countText(c.cissluz));
    out += row(QStringLiteral("Krok 4  VLH_KONFIG, nastavení DPHSazba"), countText(c.vlhKonfig));
    out += row(QStringLiteral("Krok 5  REC_MM_REZDET, řádky rezervací"), countText(c.recMmRezdet));
    out +=
        row(QStringLiteral("Krok 7  skupiny ubytované přes Nový rok"), countText(c.stayingGroups));
    out += row(QStringLiteral("        otevřené účty"), countText(c.openAccounts));
    if (!r.stepSevenAloneMissing.isEmpty())
        out += QStringLiteral("        krok 7 samotný (tlačítko „Spusť pouze krok 7“) zatím nic "
                              "neodešle: chybí procedury %1, které instaluje krok 6 úplné "
                              "aktualizace\n")
                   .arg(r.stepSevenAloneMissing.join(QStringLiteral(", ")));
    out += row(QStringLiteral("Sklad   skladové položky"), countText(c.stockItems));
    out += row(QStringLiteral("Sklad   řádky dokladů a rautů"), countText(c.stockDocuments));

    out += recordedRunsText(r.runs);
    // The summary line states the answer together with its two parts: whether the scripts are
    // installed and whether the rates are already new.
    out += QStringLiteral("\nAktualizace již proběhla: %1 (procedury a trigger %2, sazby %3)\n")
               .arg(yesNo(r.alreadyUpdated()),
                    r.scriptsInstalled ? QStringLiteral("jsou nainstalovány")
                                       : QStringLiteral("nejsou nainstalovány"),
                    r.ratesAlreadyNew ? QStringLiteral("už jsou nové")
                                      : QStringLiteral("jsou ještě staré"));
    out += QLatin1Char('\n');
    out += findingsText(r.findings, QStringLiteral("Výsledek: připraveno, bez nálezů."));
    // The verdict depends only on findings: the all-good text already says ready, and any finding
    // adds the not-ready line after the list.
    if (!r.findings.isEmpty())
        out += QStringLiteral("Výsledek: nepřipraveno, nejprve odstraňte nálezy výše.\n");
    return out;
}

// Sections in order: rows left at old rates, rates in FBS_VAT, the state of each procedure and the
// trigger, split first parts at the new rate, staying groups, recorded runs, then the findings.
QString verifyText(const VerifyReport& r) {
    QString out;
    out += QStringLiteral("Kontrola po aktualizaci DPH 2013\n");
    out += QStringLiteral("Databáze: ") + r.connection + QStringLiteral("\n\n");

    out += QStringLiteral("Řádky se starou sazbou, které by aktualizace změnila\n");
    for (const LeftAtOldRate& left : r.leftAtOldRates)
        out += row(QStringLiteral("%1, sazba %2 %").arg(left.table).arg(left.oldRate),
                   countText(left.rows));
    out += QStringLiteral("  (u rec_mm_rezdet jen rezervace s odjezdem po 1.1.2013)\n");

    out += QStringLiteral("\nSazby ve FBS_VAT\n");
    out += row(QStringLiteral("řádků se sazbou 15 %"), countText(r.fbsVat15));
    out += row(QStringLiteral("řádků se sazbou 21 %"), countText(r.fbsVat21));

    out += QStringLiteral("\nProcedury a trigger\n");
    for (const ScriptObjectState& o : r.objects) {
        QString state;
        // A missing object shows only "chybí"; a present trigger shows validity, activity,
        // before-update, position and table; any other object shows validity and whether
        // ApplicationRole may execute it. Faults are written in capitals so they stand out.
        if (!o.present)
            state = QStringLiteral("chybí");
        else if (o.trigger)
            state = QStringLiteral("%1, %2, %3, pozice %4, tabulka %5")
                        .arg(o.valid ? QStringLiteral("platný") : QStringLiteral("NEPLATNÝ"),
                             o.active ? QStringLiteral("aktivní") : QStringLiteral("NEAKTIVNÍ"),
                             o.beforeUpdate ? QStringLiteral("before update")
                                            : QStringLiteral("NE before update"))
                        .arg(o.position)
                        .arg(o.table);
        else
            state = QStringLiteral("%1, %2").arg(
                o.valid ? QStringLiteral("platná") : QStringLiteral("NEPLATNÁ"),
                o.granted ? QStringLiteral("EXECUTE pro ") + ApplicationRole
                          : QStringLiteral("BEZ práva pro ") + ApplicationRole);
        out += row(o.name, state, 30);
    }

    // The wider 60-column width fits this long label on one line with its value.
    out += row(QStringLiteral("rec_mm_rezdet, první části rozdělených pobytů se sazbou 15 %"),
               countText(r.splitFirstPartsAt2013Rate), 60);

    out +=
        QStringLiteral("\nSkupiny ubytované přes Nový rok, které dotaz kroku 7 stále najde: %1\n")
            .arg(countText(r.stayingGroups));
    // Shown only when the count is known, above zero, and the last recorded run chose option a,
    // because then remaining groups are expected and are not a finding.
    if (r.stayingGroups && *r.stayingGroups > 0 && lastStayingGuestOption(r.runs) == 'a')
        out += QStringLiteral("  (není nález: volba a) je nechává záměrně)\n");
    out += recordedRunsText(r.runs);
    out += QLatin1Char('\n');
    // The rows still pending a stock update are printed under that finding, indented, and not as
    // separate findings.
    out += findingsText(r.findings, QStringLiteral("Výsledek: v pořádku, bez nálezů."),
                        {QStringLiteral("stock_update_pending"), r.stockRowsLeft()});
    return out;
}

// Only a written backup reaches this function; there is no failure branch. Without a counts file,
// the countsMissing text explains why.
QString backupText(const BackupResult& r) {
    QString out;
    out += QStringLiteral("Záloha: ") + r.file + QLatin1Char('\n');
    out += QStringLiteral("Velikost: ") + sizeText(r.size) + QLatin1Char('\n');
    out += QStringLiteral("Trvání: ") + decimal(r.seconds) + QStringLiteral(" s\n");
    out += r.countsFile.isEmpty()
               ? r.countsMissing + QLatin1Char('\n')
               : QStringLiteral("Počty pro kontrolu obnovy: ") + r.countsFile + QLatin1Char('\n');
    // Without a restore check the output stops here with a result saying the backup was written
    // but not verified by restore.
    if (!r.checked)
        return out + QStringLiteral("Výsledek: záloha je zapsána; obnovou ověřena nebyla "
                                    "(ověří ji backup --check).\n");
    // czechCount picks the Czech noun form that fits the number of tables compared.
    out += QStringLiteral("Kontrola obnovou: %1 za %2 s\n")
               .arg(czechCount(r.tablesCompared, QStringLiteral("tabulka porovnána"),
                               QStringLiteral("tabulky porovnány"),
                               QStringLiteral("tabulek porovnáno")),
                    decimal(r.checkSeconds));
    // When no table was written to during the backup, the all-good text promises equal rows in
    // every table; otherwise the written tables are named and only a count between the before and
    // after state is promised for them.
    if (r.changedDuringBackup.isEmpty())
        return out + findingsText(r.findings, QStringLiteral("Výsledek: obnovená záloha má v "
                                                             "každé tabulce stejně řádků."));
    out += QStringLiteral("Zapisováno během zálohy: %1 (obnovená záloha smí mít počet řádků mezi "
                          "stavem před zálohou a po ní)\n")
               .arg(r.changedDuringBackup.join(QStringLiteral(", ")));
    return out + findingsText(r.findings,
                              QStringLiteral("Výsledek: obnovená záloha má v každé tabulce stejně "
                                             "řádků, v zapisovaných počet mezi stavem před zálohou "
                                             "a po ní."));
}

// Prints the file, target, time and table count, then describes the check that ran: against the
// counts saved at backup time, or only against the restore's own output and the required objects.
QString restoreText(const RestoreResult& r) {
    QString out;
    out += QStringLiteral("Záloha: ") + r.file + QLatin1Char('\n');
    out += QStringLiteral("Obnovená databáze: ") + r.target + QLatin1Char('\n');
    out += QStringLiteral("Trvání: ") + decimal(r.seconds) + QStringLiteral(" s\n");
    out += QStringLiteral("Tabulky: %1\n").arg(r.tables.size());
    if (r.check == RestoreCheck::BackupCounts) {
        out += QStringLiteral("Kontrola: s počty uloženými při zálohování v %1 (řádky každé "
                              "tabulky, indexy, triggery, procedury, generátory, práva rolí)\n")
                   .arg(r.countsFile);
        out += QStringLiteral("Výsledek: obnova došla do konce a obnovená databáze má v každé "
                              "tabulce tolik řádků a tolik objektů, kolik jich měla zálohovaná "
                              "databáze.\n");
    } else {
        out += QStringLiteral("Kontrola: jen s tím, co obnova uvedla, a s objekty, které "
                              "aktualizace potřebuje (u zálohy nejsou počty uložené při "
                              "zálohování: nevznikla příkazem backup tohoto programu, nebo leží "
                              "na jiném počítači)\n");
        out += QStringLiteral("Výsledek: obnova došla do konce, obnovená databáze má v každé "
                              "tabulce tolik řádků, kolik jich obnova zapsala, a všechny "
                              "objekty, které aktualizace potřebuje.\n");
    }
    // A withheld placement replaces the placement instructions, so the operator sees why the
    // database is not put in place rather than how to do it.
    if (!r.placementWithheld.isEmpty())
        return out + QLatin1Char('\n') + r.placementWithheld + QLatin1Char('\n');
    return out + QLatin1Char('\n') + r.placement;
}
