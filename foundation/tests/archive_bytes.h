// Builds archive bytes by hand for the archive tests, and reads archives
// from memory.
#pragma once
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/eArchive.h"

struct ArBytes {
  std::vector<u8> v;

  ArBytes& u32(::u32 x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<u8>(x >> (8 * i)));
    return *this;
  }
  ArBytes& f32(float f) {
    ::u32 x;
    std::memcpy(&x, &f, 4);
    return u32(x);
  }
  // "vorp", the version and, when count >= 0, the reference count.
  ArBytes& header(::u32 version, long long count = -1) {
    u32(eArchive::kMagic).u32(version);
    return count >= 0 ? u32(static_cast<::u32>(count)) : *this;
  }
  // A new string: tag 0, its length, its text.
  ArBytes& str(const std::string& s) {
    u32(0).u32(static_cast<::u32>(s.size()));
    v.insert(v.end(), s.begin(), s.end());
    return *this;
  }
  // A new object of class uid: tag 0, the uid (its record follows).
  ArBytes& object(::u32 uid) { return u32(0).u32(uid); }
  // Sets the word at byte `at` (negative: counted from the end), or puts one
  // in before it.
  ArBytes& set(long at, ::u32 x) {
    ArBytes w = ArBytes().u32(x);
    std::copy(w.v.begin(), w.v.end(), v.begin() + (at < 0 ? long(v.size()) + at : at));
    return *this;
  }
  ArBytes& insert(long at, ::u32 x) {
    ArBytes w = ArBytes().u32(x);
    v.insert(v.begin() + (at < 0 ? long(v.size()) + at : at), w.v.begin(), w.v.end());
    return *this;
  }
};

// The root object of an archive held in memory (the caller takes it).
inline eObject* loadFromMemory(const std::vector<u8>& bytes, int minimum = 0, int current = 1000) {
  eArchive::MemoryBlock block{0, bytes.data(), static_cast<u32>(bytes.size())};
  eArchive ar;
  return ar.load(block.name(), minimum, current, false);
}

inline std::vector<u8> archiveBytes(const eArchive& ar) { return {ar.data(), ar.data() + ar.size()}; }

// An archive of one root object.
inline std::vector<u8> saveToMemory(eObject* root, int version = 149) {
  eArchive ar;
  ar.saveBegin(version, false);
  ar.serializeObject(root);
  ar.saveClose();
  return archiveBytes(ar);
}
