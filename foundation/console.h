// Console output: the colour manipulators every console print uses.
//
// The console has no colours here: a manipulator emits nothing and only flushes
// the stream when it shares the buffer of standard output, so text written
// through std::cout and through the C library's stdio keeps its order.
// Every console line ends with eendl.
#pragma once
#include <ostream>

std::ostream& enormal(std::ostream& os);
std::ostream& ewhite(std::ostream& os);
std::ostream& edcyan(std::ostream& os);
std::ostream& edmagenta(std::ostream& os);
std::ostream& ered(std::ostream& os);
std::ostream& egreen(std::ostream& os);
std::ostream& eblue(std::ostream& os);
std::ostream& ecyan(std::ostream& os);
std::ostream& emagenta(std::ostream& os);
std::ostream& eyellow(std::ostream& os);
std::ostream& eendl(std::ostream& os);

// The line between the parts of a listing or dump.
inline constexpr const char* kDumpSeparator =
    "// ----------------------------------------------------------------------------";

// The debug console: the channel that fatal error texts also go to.
void debugConsole(const char* text);

// Debug-console prints and their colours: nothing in this build.
void dprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void dcolorRed();
void dcolorGreen();
void dcolorYellow();
void dcolorNormal();
void dcolorWhite();
