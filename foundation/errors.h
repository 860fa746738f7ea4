// Fatal errors and warnings.
//
// Every error is fatal: errorf reports the message on the console and on the
// panic screen and ends the program with exit code 1. warningf reports and
// returns. Global allocation is here too; its only failure is a fatal error.
#pragma once

// The bare source file name and line of the current fatal error (recorded,
// not printed).
extern const char* errorf_File;
extern int errorf_Line;

using ErrorPrinter = void (*)(const char* format, ...);
ErrorPrinter errorf_FileLine(const char* file, int line);
[[noreturn]] void errorfInnerf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// errorf("...", ...): records the call site, then prints and exits.
#define errorf(...) (errorf_FileLine(__FILE__, __LINE__), errorfInnerf(__VA_ARGS__))

void warningf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The panic screen shows the text for 1,000 frames and returns. It draws
// through the renderer: the application's start-up switches it on with
// setPanicScreen once drawing is set up (a switch at run time, not a link set
// at program start); until then, and after setPanicScreen(nullptr), a panic
// shows nothing.
using PanicScreen = void (*)(const char* text);
void setPanicScreen(PanicScreen screen);
void panic(const char* text);

// Kept for callers; errors stay fatal whatever the flag.
void setErrorfThrowExceptionMode(bool on);

// A harness that feeds many broken inputs to one process (the fuzz targets)
// takes over the end of a fatal error: the hook runs after the report in place
// of the exit, and leaves by throwing back to the harness. A hook that
// returns ends the program as usual. Nothing installs one in the game.
using FatalHook = void (*)(const char* text);
void setFatalHook(FatalHook hook);

// No log file is written in this build: all text goes to the console.
void eLogf_setLogName(const char* name);
void eLogf_Init(char* name, bool append);
void eLogf_Exit();
void eLogf_Sync();

// Allocation bookkeeping hooks of the desktop build; nothing here.
void setMemLeakChkPtr(void* p);
void enableMemoryLeakCheck();
