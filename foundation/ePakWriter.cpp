#include "foundation/ePakWriter.h"

#include <cstdio>
#include <cstring>

#include "foundation/errors.h"

namespace {

constexpr u32 kHeaderSize = 128;

void put32(u8* p, u32 v) {
  for (int i = 0; i < 4; ++i) p[i] = u8(v >> (8 * i));
}

// Appends a 128-byte entry header and the data, padded to 128 bytes.
void appendEntry(std::vector<u8>& out, const char* name, const void* data, u32 size) {
  u8 header[kHeaderSize] = {};
  std::memcpy(header, "item", 4);
  put32(header + 4, size);
  std::memcpy(header + 16, name, std::strlen(name));
  out.insert(out.end(), header, header + kHeaderSize);
  const u8* bytes = static_cast<const u8*>(data);
  out.insert(out.end(), bytes, bytes + size);
  out.resize((out.size() + kHeaderSize - 1) / kHeaderSize * kHeaderSize, 0);
}

}  // namespace

ePakWriter::ePakWriter(const char* streamName) : streamName_(streamName), parts_(1) {
  if (streamName_.size() > kMaxStreamName)
    errorf("%s: stream name too long (at most %i characters).", streamName, kMaxStreamName);
}

void ePakWriter::beginLang(const char* code) {
  if (std::strlen(code) > 4) errorf("%s: language code too long (at most 4 characters).", code);
  if (int(parts_.size()) > kMaxLangs) errorf("%s: too many languages (at most %i).", code, kMaxLangs);
  parts_.push_back({code, {}});
}

void ePakWriter::add(const char* name, const void* data, u32 size) {
  if (std::strlen(name) > kMaxEntryName)
    errorf("%s: file name too long for a stream (at most %i characters).", name, kMaxEntryName);
  appendEntry(parts_.back().bytes, name, data, size);
}

std::vector<u8> ePakWriter::build() const {
  std::vector<Part> parts = parts_;
  if (endMarker_)
    for (std::size_t i = parts.size() > 1 ? 1 : 0; i < parts.size(); ++i) appendEntry(parts[i].bytes, "", nullptr, 0);

  std::vector<u8> out(kHeaderSize, 0);
  std::memcpy(out.data(), "VORP", 4);
  put32(out.data() + 4, u32(kHeaderSize + parts[0].bytes.size()));
  put32(out.data() + 12, u32(parts.size() - 1));
  std::memcpy(out.data() + 16, streamName_.data(), streamName_.size());
  for (std::size_t i = 1; i < parts.size(); ++i) {
    u8* entry = out.data() + 64 + 8 * (i - 1);
    std::memcpy(entry, parts[i].code.data(), parts[i].code.size());
    put32(entry + 4, u32(parts[i].bytes.size()));
  }
  for (const Part& p : parts) out.insert(out.end(), p.bytes.begin(), p.bytes.end());
  return out;
}

bool ePakWriter::save(const char* hostPath) const {
  const std::vector<u8> bytes = build();
  std::FILE* f = std::fopen(hostPath, "wb");
  if (!f) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && written;
}
