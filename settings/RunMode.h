#pragma once

// Set once at start-up when the program was given a command-line argument;
// never reset. In automatic mode no notice is shown.
bool automaticMode();
void setAutomaticMode();
// Tests only: back to interactive mode.
void resetAutomaticModeForTesting();

// True when the first argument (argv[1]) is present and not empty.
bool isAutomaticCommandLine(int argc, const char* const* argv);
