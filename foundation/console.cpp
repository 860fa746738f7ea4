#include "foundation/console.h"

#include <cstdio>
#include <iostream>

namespace {

std::ostream& flushIfConsole(std::ostream& os) {
  if (os.rdbuf() == std::cout.rdbuf()) os.flush();
  return os;
}

}  // namespace

std::ostream& enormal(std::ostream& os) { return flushIfConsole(os); }
std::ostream& ewhite(std::ostream& os) { return flushIfConsole(os); }
std::ostream& edcyan(std::ostream& os) { return flushIfConsole(os); }
std::ostream& edmagenta(std::ostream& os) { return flushIfConsole(os); }
std::ostream& ered(std::ostream& os) { return flushIfConsole(os); }
std::ostream& egreen(std::ostream& os) { return flushIfConsole(os); }
std::ostream& eblue(std::ostream& os) { return flushIfConsole(os); }
std::ostream& ecyan(std::ostream& os) { return flushIfConsole(os); }
std::ostream& emagenta(std::ostream& os) { return flushIfConsole(os); }
std::ostream& eyellow(std::ostream& os) { return flushIfConsole(os); }

std::ostream& eendl(std::ostream& os) {
  flushIfConsole(os);
  os.put('\n');
  return flushIfConsole(os);
}

// Standard output and the debug console are one terminal on the host.
void debugConsole(const char* text) {
  std::fputs(text, stdout);
  std::fflush(stdout);
}

void dprintf(const char*, ...) {}
void dcolorRed() {}
void dcolorGreen() {}
void dcolorYellow() {}
void dcolorNormal() {}
void dcolorWhite() {}
