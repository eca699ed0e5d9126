#pragma once

#include <cstdio>
#include <optional>

// "--help", "-h" and "--version", exactly these, as the first argument: the
// usage or the version goes to out and the program ends with the returned
// exit code before it reads its settings, connects or writes its log. Any
// other first argument starts the unattended update.
std::optional<int> answerInformationRequest(int argc, const char* const* argv, std::FILE* out);
