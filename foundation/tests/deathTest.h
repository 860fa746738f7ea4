// Death tests see only standard error: console output goes to standard
// output, so a dying test sends it there too (after writing out what the
// parent left in the buffer).
#pragma once
#include <unistd.h>

#include <cstdio>

inline void consoleToStderr() {
  std::fflush(stdout);
  dup2(STDERR_FILENO, STDOUT_FILENO);
}
