#include "script/compiler/errmgr.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/eFS.h"
#include "foundation/errors.h"
#include "script/compiler/Node.h"
#include "script/compiler/grammar.h"

int _EditPlus2 = 0;
bool _NoErrorDialog = false;

namespace {
int warnings = 0;  // never counted: every diagnostic is an error
}

ErrorManager& errorManager() {
  static ErrorManager manager;
  return manager;
}

void errmgrBegin() {}

void errmgrNotify(const char* text) {
  ErrorManager& m = errorManager();
  ++m.numErrors;
  if (m.numErrors < ErrorManager::kListed) {
    if (m.message.isEmpty())
      m.message = text;
    else
      (m.message += "\n") += text;
  } else if (m.numErrors == ErrorManager::kListed) {
    m.message += "\n  --- more --- ";
  }
}

void errmgrEnd(const char* phase) {
  ErrorManager& m = errorManager();
  if (m.numErrors == 0) return;
  if (_NoErrorDialog) {
    std::printf("%i error(s) in %s\n", m.numErrors, phase);
    std::fflush(stdout);
    std::exit(1);
  }
  const eString text =
      m.message + eString::printf("\n\n%s - %i error(s)\n\nwhile compiling '%s'", phase, m.numErrors, *m.masterFileName);
  m.numErrors = 0;
  m.message = "";
  errorf("%s", *text);
}

void errmgrSetMasterFileName(const char* name) { errorManager().masterFileName = name ? name : ""; }
const char* errmgrGetMasterFileName() { return *errorManager().masterFileName; }

void formatLocatedV(char* out, int size, const char* file, int line, int column, const char* format, va_list args) {
  if (!file) file = "";
  const int length = static_cast<int>(std::strlen(file));
  const int shown = length > ErrorManager::kFileShown ? ErrorManager::kFileShown : length;
  int n = std::snprintf(out, static_cast<size_t>(size), "%s%.*s%s(%i,%i):  ", *eFS::getLocalCommonPath(), shown, file,
                        shown < length ? "..." : "", line, column + _EditPlus2);
  if (n < size) std::vsnprintf(out + n, static_cast<size_t>(size - n), format, args);
}

void formatLocated(char* out, int size, const char* file, int line, int column, const char* format, ...) {
  va_list args;
  va_start(args, format);
  formatLocatedV(out, size, file, line, column, format, args);
  va_end(args);
}

namespace {

void report(const char* text) {
  if (!Node::_IsNotifySilent) std::printf("%s\n", text);
  errmgrNotify(text);
}

}  // namespace

void yyerrorFlush() {
  ErrorManager& m = errorManager();
  if (!m.lastFileName) return;
  char text[ErrorManager::kMessageSize];
  formatLocated(text, sizeof text, m.lastFileName, m.lastLineNo, m.lastColumnNo, "%s", m.lastErrorMsg);
  m.lastFileName = nullptr;
  report(text);
}

void yyerror(const char* msg) {
  yyerrorFlush();
  ErrorManager& m = errorManager();
  std::snprintf(m.lastErrorMsg, sizeof m.lastErrorMsg, "%s", msg);
  m.lastFileName = yylloc.file ? yylloc.file : "";
  m.lastLineNo = yylloc.first_line;
  m.lastColumnNo = yylloc.first_column;
}

void yyerror2(const yyltype& loc, const char* format, ...) {
  ErrorManager& m = errorManager();
  if (m.lastFileName) {
    if (m.lastLineNo != loc.first_line)
      yyerrorFlush();
    else
      m.lastFileName = nullptr;  // the specific message replaces the parser's
  }
  char text[ErrorManager::kMessageSize];
  va_list args;
  va_start(args, format);
  formatLocatedV(text, sizeof text, loc.file, loc.first_line, loc.first_column, format, args);
  va_end(args);
  report(text);
}

void panicOnWarnings() {
  if (warnings > 0) errorf("Too many warnings, %i.", warnings);
}
