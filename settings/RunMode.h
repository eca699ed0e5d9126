#pragma once

// True when the first argument (argv[1]) is present and not empty: the
// program then runs in automatic mode, with no window and no notice.
bool isAutomaticCommandLine(int argc, const char* const* argv);
