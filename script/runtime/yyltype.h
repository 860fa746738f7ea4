// yyltype: where a token lies in its source.
#pragma once

struct yyltype {
  int timestamp;     // unused, 0
  int first_line;    // 1-based
  int first_column;  // 0-based; a tab counts as one column
  int last_line;
  int last_column;   // just past a name, number or string
  const char* file;  // the source name as given to the scanner
  const char* text;  // the token's first character in the source buffer
};
