// The compiler's diagnostics: every error is located, printed, collected and
// counted; the end of a phase that had errors is fatal.
//
// A phase ("parse", "semantic check", "code generator") opens with
// errmgrBegin and closes with errmgrEnd. Errors never stop a phase: each
// goes to errmgrNotify, which keeps the first 19 texts and then the marker
// "  --- more --- ". errmgrEnd of a phase with errors raises one fatal error
// that lists them, names the phase and the count and the script being
// compiled (the master file name); with _NoErrorDialog set it prints a short
// line and exits instead.
//
// Located messages read "<media path><file>(<line>,<column>):  <message>".
// The parser's own errors ("parse error", "parser stack overflow") arrive
// through yyerror and are held pending: a specific message that yyerror2
// reports on the same line replaces the pending one, a message on another
// line flushes it first. yyerrorFlush prints what is still pending.
//
//   errmgrBegin();
//   yyerror2(loc, "bad suffix '%c'.", c);    // printed and collected
//   errmgrEnd("parse");                      // fatal: the list, "parse - 1 error(s)"
#pragma once
#include <cstdarg>

#include "foundation/eString.h"
#include "script/runtime/yyltype.h"

// The state of the error manager, process-wide (compiles nest, never run at
// the same time).
struct ErrorManager {
  static constexpr int kMessageSize = 4096;  // a located message, longer ones are cut
  static constexpr int kPendingSize = 256;   // the parser's pending message
  static constexpr int kListed = 20;         // the 20th error is listed as "--- more ---"
  static constexpr int kFileShown = 1024;    // of a longer source name (inline text) "..." follows

  int numErrors = 0;          // since the last phase end
  eString message;            // the collected texts
  eString masterFileName;     // the script being compiled
  char lastErrorMsg[kPendingSize] = {};
  const char* lastFileName = nullptr;  // null: nothing pending
  int lastLineNo = 0;
  int lastColumnNo = 0;
};
ErrorManager& errorManager();

// Compiler switches, off by default.
extern int _EditPlus2;        // added to every printed column
extern bool _NoErrorDialog;   // a failed phase prints "%i error(s) in %s" and exits with code 1

void errmgrBegin();
void errmgrNotify(const char* text);
void errmgrEnd(const char* phase);
void errmgrSetMasterFileName(const char* name);
const char* errmgrGetMasterFileName();

// The parser's errors: flushes any pending message and keeps this one
// pending at the look-ahead token.
void yyerror(const char* msg);
// A located error of the scanner, the preprocessor or a grammar action.
void yyerror2(const yyltype& loc, const char* format, ...) __attribute__((format(printf, 2, 3)));
void yyerrorFlush();

// Ends the program when warnings were counted; the compiler counts none.
void panicOnWarnings();

// "<media path><file>(<line>,<column>):  <message>" into out, cut to size;
// the column is shifted by _EditPlus2, and a source name longer than
// kFileShown (inline text) is cut there and followed by "...", so that the
// message itself fits.
void formatLocatedV(char* out, int size, const char* file, int line, int column, const char* format, va_list args);
void formatLocated(char* out, int size, const char* file, int line, int column, const char* format, ...)
    __attribute__((format(printf, 6, 7)));
