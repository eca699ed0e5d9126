/*
 * Answers the two information requests before anything else runs. The first argument is compared
 * byte for byte, so "--HELP" or "--help=x" give nullopt and count as an ordinary argument.
 */
#include "program/CommandLine.h"

#include <cstring>

namespace {

const char* const Usage =
    "Použití: vlhdph2013 [ARGUMENT]\n"
    "\n"
    "Převede databázi hotelu Velmora ze sazeb DPH 14 % a 20 % na 15 % a 21 %.\n"
    "\n"
    "  bez argumentu   otevře okno; aktualizaci spouští obsluha tlačítkem\n"
    "  --help, -h      vypíše tuto nápovědu\n"
    "  --version       vypíše verzi\n"
    "  cokoli jiného   ihned a bez dotazu provede celou aktualizaci (automatický režim)\n"
    "\n"
    "Nastavení připojení je v DPH.ini a aliases.conf vedle programu, záznam běhu\n"
    "ve VLHDPH2013.log tamtéž.\n"
    "\n"
    "Návratový kód automatického režimu:\n"
    "  0        aktualizace doběhla a žádný příkaz neselhal\n"
    "  1        běh přerušila chyba\n"
    "  2        aktualizace doběhla, ale některé příkazy selhaly (viz záznam běhu)\n"
    "  3        databázi právě aktualizuje jiný běh; nic nebylo odesláno\n"
    "  4        soubor databáze má otevřený jiný program (isql-fb, okno, Velmora);\n"
    "           nic nebylo odesláno, program je třeba zavřít\n"
    "  128 + n  ukončeno signálem n (130 Ctrl+C, 143 SIGTERM, 129 SIGHUP)\n";

} // namespace

std::optional<int> answerInformationRequest(int argc, const char* const* argv, std::FILE* out) {
    // With no first argument there is nothing to answer. A null argv[1] is checked as well, so
    // strcmp never reads through a null pointer.
    if (argc < 2 || argv[1] == nullptr)
        return std::nullopt;
    const char* argument = argv[1];
    if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
        std::fputs(Usage, out);
        return 0;
    }
    if (std::strcmp(argument, "--version") == 0) {
        // VLH_VERSION is joined to the literals at compile time, so it must expand to a string
        // literal.
        std::fputs("vlhdph2013 " VLH_VERSION "\n", out);
        return 0;
    }
    return std::nullopt;
}
