// eFactory: the resource cache. Everything loaded by file name (bitmaps,
// meshes, scene archives, compiled scripts, effects) is kept here, so that a
// second request for the same file does not load it again. One instance, the
// global theFactory; the game empties it when it frees a level.
//
// An entry's key is the file name in standard form (single '\' separators,
// lower case) together with the loader: one file loaded by two loaders gives
// two entries. get always shares the cached object; clone hands out the
// cached object while only the cache holds it, otherwise a deep copy.
#pragma once
#include "foundation/eArray.h"
#include "foundation/eRef.h"
#include "foundation/eString.h"

class eFactory {
 public:
  // Turns a file name into an object; null when it cannot.
  using Loader = eRef<eRefCounter> (*)(const char* name);

  struct CacheEntry {
    eString name;  // standard form
    Loader loader;
    eRef<eRefCounter> object;  // the cache's reference; may be null
    s32 copies;                // 1, plus one per deep copy handed out
  };

  eFactory();
  ~eFactory();  // as purge

  // The shared object for the file; the loader (given the name as the caller
  // wrote it) runs on the first request only. A null result is kept as null.
  eRef<eRefCounter> get(eString name, Loader loader);
  // An object for the file that the caller may change.
  eRef<eRefCounter> clone(eString name, Loader loader);
  // Enters an object loaded some other way, found by later get and clone.
  void addExternal(eString name, eRefCounter* obj, Loader loader);
  // Releases every entry; objects held elsewhere live on.
  void purge();
  // Releases the entries of one loader (what it made has gone stale).
  void drop(Loader loader);

  // The entry whose standard name is key and whose loader is loader, or null.
  CacheEntry* find(eString key, Loader loader);
  // Appends {key, loader, obj, 1} without looking for an existing entry.
  void internalAdd(eString key, eRefCounter* obj, Loader loader);
  const eArray<CacheEntry>& entries() const { return entries_; }

 private:
  eArray<CacheEntry> entries_;  // in insertion order
};

extern eFactory theFactory;
