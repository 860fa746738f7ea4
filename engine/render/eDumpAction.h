// eDumpAction: the writer of the one-frame scene dump (debug key '^'). Drawing
// writes each transform's line into the global `dumper`, its children
// indented by 2 more; every line starts with `indent` spaces.
//
//   dumper << "pass#1" << std::endl;     // any manipulator ends the line
//   dumper.indent += 2;
#pragma once
#include <iostream>

class eDumpAction {
 public:
  // Writes the indentation when a line starts.
  void flushLineBegining() {
    if (!atLineStart) return;
    for (int i = 0; i < indent; ++i) *out << ' ';
    atLineStart = 0;
  }
  // Whatever manipulator: a line end and a flush.
  eDumpAction& operator<<(std::ostream& (*)(std::ostream&)) {
    *out << std::endl;
    atLineStart = 1;
    return *this;
  }
  template <class T>
  eDumpAction& operator<<(const T& v) {
    flushLineBegining();
    *out << v;
    return *this;
  }

  std::ostream* out = &std::clog;  // the standard error log
  int indent = 0;
  int atLineStart = 1;
};

extern eDumpAction dumper;
