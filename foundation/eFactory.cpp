#include "foundation/eFactory.h"

#include "foundation/eCloner.h"
#include "foundation/eFS.h"

namespace {

eString keyOf(const eString& name) { return eFS::standardizeFilePath(name, eFS::LOWER_CASE); }

}  // namespace

eFactory theFactory;

eFactory::eFactory() {}
eFactory::~eFactory() { purge(); }

eFactory::CacheEntry* eFactory::find(eString key, Loader loader) {
  for (CacheEntry& e : entries_)
    if (e.loader == loader && e.name == key) return &e;
  return nullptr;
}

void eFactory::internalAdd(eString key, eRefCounter* obj, Loader loader) {
  new (entries_.slot()) CacheEntry{key, loader, obj, 1};
}

void eFactory::addExternal(eString name, eRefCounter* obj, Loader loader) { internalAdd(keyOf(name), obj, loader); }

eRef<eRefCounter> eFactory::get(eString name, Loader loader) {
  const eString key = keyOf(name);
  if (CacheEntry* e = find(key, loader)) return e->object;
  eRef<eRefCounter> obj = loader(name);
  internalAdd(key, obj, loader);
  return obj;
}

eRef<eRefCounter> eFactory::clone(eString name, Loader loader) {
  const eString key = keyOf(name);
  CacheEntry* e = find(key, loader);
  if (!e) return get(name, loader);
  if (!e->object || e->object->getRefCount() == 1) return e->object;
  eRef<eRefCounter> cached = e->object;
  ++e->copies;  // before copying: a copy may add entries and move the table
  eCloner cloner(eCloner::kShare);
  return static_cast<eRefCounter*>(cloner.clone(cached.get()));
}

void eFactory::purge() { entries_.empty(); }

void eFactory::drop(Loader loader) {
  eArray<CacheEntry> kept;
  for (const CacheEntry& e : entries_)
    if (e.loader != loader) kept.add(e);
  entries_ = kept;
}
