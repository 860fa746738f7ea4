// The response file: the console gives the program no command line, so its
// options come from a text file on the disc ("plovik2.ini" by default), read
// into an argument vector ahead of the real command line's arguments.
//
// Syntax: options separated by white space; "//" line comments and "/* */"
// block comments; #include "file" reads another response file in place; an
// option "@file" does the same. There is no quoting: an option holds no blank.
// A few options are handled here and not passed on: "-cp=" / "-cpX" (local
// common path), "-rcp=" / "-rcpX" (remote common path), "@file", "-l=" (log).
#pragma once

// Reads `file` (null: "plovik2.ini") and then the command line's arguments
// into one vector; on return argc and argv describe it. The vector and its
// texts stay valid for the whole run. On the command line only: "-loadtest"
// starts the file system's load test, "-nopcf" skips the response file (and
// becomes "-fluffy").
void parseConfigFile(int* argc, char*** argv, const char* file);

// Reads one response file, handing every option to processSingleOption.
void parseResponseFile(int& n, const char* file);
// The same over the file's text, NUL-terminated; options are cut out of it in
// place. `file` names the text in messages.
void parseResponseText(int& n, char* text, const char* file);

// Handles one option or appends it to the vector (copied first when `copy`,
// that is when the text lives in a buffer that is freed afterwards).
void processSingleOption(int& n, char* text, bool copy);

// Replaces every argument from index 1 that only a desktop build understands
// by the inert "-fluffy".
void eatSomeWindowsSpecificOptions(int argc, char** argv);
