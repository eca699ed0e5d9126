#include "RunMode.h"

namespace {
bool automatic = false;
}

bool automaticMode() {
    return automatic;
}
void setAutomaticMode() {
    automatic = true;
}
void resetAutomaticModeForTesting() {
    automatic = false;
}

bool isAutomaticCommandLine(int argc, const char* const* argv) {
    return argc > 1 && argv[1] != nullptr && argv[1][0] != '\0';
}
