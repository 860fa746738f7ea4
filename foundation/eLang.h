// eLang: the player-visible texts by tag, read once at start-up from two
// UTF-16 files: the language's own, "localization/<id>/lang_<id>.ini", and
// "localization/lang_extra.ini", shared by all languages. Every entry maps an
// 8-bit tag to a wide text and an audio flag (the dialogue typewriter reads
// both). The global table is theLang; the option "-lang=<id>" picks the
// language before the table is loaded.
//
// File format: UTF-16 little-endian, an optional byte-order mark, ending with
// CR LF. One entry a line: tag "," audio flag "," "quoted text"; blank lines
// and "//" lines are skipped. The text keeps commas and quotes (no escapes).
#pragma once
#include "foundation/eArray.h"
#include "foundation/eObject.h"
#include "foundation/eString.h"
#include "foundation/eStringW.h"

namespace host {
struct OptionTable;
}
class eLang : public eObject {
 public:
  E_CLASS(eLang)
  // The command-line options the class claims.
  static const host::OptionTable& optionTable();
  E_HANDLER()

  struct Entry {
    eString tag;
    eStringW text;
    int audioFlag;
  };

  eLang() : eLang("en") {}
  explicit eLang(const eString& id) { setLangID(id); }

  // Also sets the level streams' language: "en" for "nl", else the same.
  void setLangID(eString id);
  const eString& getLangID() const { return langID; }
  const eString& getStreamLangID() const { return streamLangID; }

  // Reads the language's file, then the extra file, then sorts and checks.
  void load();
  // Appends the entries of one file's bytes; `path` names it in messages.
  void parseBuffer(const char* path, const u8* bytes, u32 size);
  // Sorts by tag; two equal tags are fatal.
  void sortAndCheck();

  // The text of the tag; an empty tag gives an empty text, a missing one is fatal.
  eStringW& convert(const eString& tag);
  eStringW& convert(bool& hasAudio, const eString& tag);
  // The text with the first occurrence of `variable` replaced by `value`.
  static eStringW convertWithVariable(const eString& tag, eStringW variable, eStringW value);
  bool hasTag(const eString& tag) { return findEntry(tag) != nullptr; }
  bool hasTag(bool& hasAudio, const eString& tag);
  Entry* findEntry(const eString& tag);

  const eArray<Entry>& getEntries() const { return entries; }
  void free() { entries.empty(); }

 private:
  void parseSingleFile(const char* path);

  eString langID;
  eString streamLangID;
  eArray<Entry> entries;  // sorted by tag once loaded
};

extern eLang theLang;
extern u32 eLang_ClassID;
