// ePakWriter: builds a level stream (".PAK") from files given in the order the
// program will read them: first the common part, then one part per language.
// The stream header and every entry header are 128 bytes; entries are padded
// to 128 bytes. The part that is read last (the common part when there are no
// languages, else each language part) ends with an empty entry header, so
// that asking for a file the stream lacks ends with "end of stream".
#pragma once
#include <string>
#include <vector>

#include "sdk/types.h"

class ePakWriter {
 public:
  static constexpr int kMaxStreamName = 47;  // characters, the field holds a NUL too
  static constexpr int kMaxEntryName = 111;
  static constexpr int kMaxLangs = 8;

  // Overlong names, language codes of more than 4 characters and a ninth
  // language are fatal.
  explicit ePakWriter(const char* streamName);
  // The entries added from now on go to the part of this language.
  void beginLang(const char* code);
  void add(const char* name, const void* data, u32 size);
  void add(const char* name, const std::string& data) { add(name, data.data(), u32(data.size())); }
  // Without it the stream simply stops after its last entry.
  void setEndMarker(bool on) { endMarker_ = on; }

  std::vector<u8> build() const;
  // Writes the stream to a host file; false when it cannot be written.
  bool save(const char* hostPath) const;

 private:
  struct Part {
    std::string code;  // empty for the common part
    std::vector<u8> bytes;
  };
  std::string streamName_;
  std::vector<Part> parts_;  // the common part first
  bool endMarker_ = true;
};
