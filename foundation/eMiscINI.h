// The per-level settings file, "levels/<level>/misc.ini": pairs of
// identifier = value, read with the script compiler's preprocessor (see
// eIniTokenizer.h), so the file has the script language's comments and
// directives. A value is one token, kept as its source text ("5s" stays
// "5s"); a key at the very end takes the end's empty text. The global theMiscINI is loaded at the start of a
// level load and emptied when the level is freed; anything may read a setting
// by key, and keys that nobody read are reported by check(). An empty file
// gives an empty list.
#pragma once
#include "foundation/eArray.h"
#include "foundation/eString.h"

class eIniTokenizer;

class eMiscINI {
 public:
  struct Entry {
    eString key;
    eString value;   // the token's source text
    bool used;       // read by a getter
  };

  ~eMiscINI() { free(); }

  // Empties the list, then reads "levels/" + level + "/misc.ini".
  void load(eString level);
  // Appends the pairs of the tokens up to their end.
  void read(eIniTokenizer& tokens);

  // The value of the first entry with this key (marked read), else def.
  const char* getProp(const eString& key, const char* def);
  // The same as a bool: "0" or "false", "1" or "true"; anything else is fatal.
  bool getBoolProp(const char* key, bool def);
  // Prints a warning for every entry that no getter read.
  void check();
  void free() { entries.empty(); }

  const eArray<Entry>& getEntries() const { return entries; }

 private:
  Entry* find(const char* key);

  eArray<Entry> entries;  // in file order; duplicate keys stay
};

extern eMiscINI theMiscINI;
