/*
 * Automatic mode needs a first argument that exists and is not empty.
 */
#include "settings/RunMode.h"

bool isAutomaticCommandLine(int argc, const char* const* argv) {
    return argc > 1 && argv[1] != nullptr && argv[1][0] != '\0';
}
