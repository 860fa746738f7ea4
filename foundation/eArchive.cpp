#include "foundation/eArchive.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdint>

#include "foundation/eFS.h"
#include "foundation/eRefCounter.h"
#include "foundation/errors.h"

// ---- Reference table ----

void eArchive::RefTable::initLoad(int n) {
  empty();
  size_ = static_cast<u32>(std::max(n, 1));
  items_ = new Item[size_];
}

void eArchive::RefTable::initSave(int n) {
  empty();
  size_ = static_cast<u32>(std::max(n, 1));
  hash_ = new Entry[size_]();
}

void eArchive::RefTable::empty() {
  delete[] hash_;
  delete[] items_;
  hash_ = nullptr;
  items_ = nullptr;
  count_ = 0;
  size_ = 0xFFFFFFFF;
}

u32 eArchive::RefTable::slotOf(const void* p) const {
  return static_cast<u32>(reinterpret_cast<std::uintptr_t>(p) / 8 % size_);
}

// The hash is kept at most three quarters full, so every walk meets a free slot.
void eArchive::RefTable::rehash(u32 size) {
  Entry* old = hash_;
  const u32 oldSize = size_;
  hash_ = new Entry[size]();
  size_ = size;
  for (u32 i = 0; i < oldSize; ++i)
    if (old[i].address) {
      u32 s = slotOf(old[i].address);
      while (hash_[s].address) s = s + 1 == size_ ? 0 : s + 1;
      hash_[s] = old[i];
    }
  delete[] old;
}

int eArchive::RefTable::addSlow(void* p, RefKind kind, bool plain, const eTypeInfo* type) {
  if (items_) {
    if (static_cast<u32>(count_) == size_) {
      Item* fresh = new Item[size_ * 2];
      std::copy(items_, items_ + count_, fresh);
      delete[] items_;
      items_ = fresh;
      size_ *= 2;
    }
    return add(p, kind, plain, type);
  }
  if ((static_cast<u64>(count_) + 1) * 4 > static_cast<u64>(size_) * 3) rehash(size_ * 2 + 1);
  u32 s = slotOf(p);
  while (hash_[s].address) s = s + 1 == size_ ? 0 : s + 1;
  hash_[s] = {p, count_};
  return count_++;
}

int eArchive::RefTable::find(const void* p) const {
  for (u32 s = slotOf(p); hash_[s].address; s = s + 1 == size_ ? 0 : s + 1)
    if (hash_[s].address == p) return hash_[s].index;
  return -1;
}

// ---- Loading ----

int eArchive::load(const char* name) {
  freeBuffer();
  position_ = 0;
  if (!*name) {
    const MemoryBlock& block = *reinterpret_cast<const MemoryBlock*>(name);
    name_ = kMemoryBlock;
    buffer_ = static_cast<u8*>(const_cast<void*>(block.data));
    file_ = -1;
    fromStream_ = false;
    dataSize_ = fileSize_ = filePosition_ = block.size;
    if (mode_ == kLoading) startReading();
    return 1;
  }
  name_ = name;
  fromStream_ = eFS::isInStreamMode();
  if (!fromStream_) {
    buffer_ = static_cast<u8*>(eFS::allocBuffer(kReadBufferSize));
    ownsBuffer_ = true;
  }
  file_ = eFS::openFile(name);
  fileSize_ = eFS::fileSize(file_);
  filePosition_ = dataSize_ = 0;
  if (mode_ == kLoading) startReading();
  return 1;
}

void eArchive::loadBegin(int minimum, int current, bool stateOnly) {
  releaseLoaded(false);
  if (mode_ != kLoading) startReading();
  mode_ = kLoading;
  stateOnly_ = stateOnly;
  u32 magic = 0;
  *this << magic;
  if (magic != kMagic) errorf("%s: invalid archive magic [0x%08X].", *name_, magic);
  *this << version_;
  if (version_ < minimum)
    errorf("%s: invalid archive version %i (versions: current: %i, minimum: %i).", *name_, version_, current, minimum);
  if (version_ > current)
    errorf("%s: invalid archive version %i (versions: required: %i, current: %i, minimum: %i).", *name_, version_,
           version_, current, minimum);
  const bool countDeclared = version_ > 10 || (version_ == 6 && fileSize_ == 150);
  declaredRefs_ = kUncountedRefs;
  if (countDeclared) {
    *this << declaredRefs_;
    if (declaredRefs_ > fileSize_) broken("%u references declared in %u bytes.", declaredRefs_, fileSize_);
  }
  roomLimit_ = countDeclared ? declaredRefs_ : 0xFFFFFFFF;
  refs_.initLoad(static_cast<int>(declaredRefs_));
  enterLimit_ = std::min(roomLimit_, refs_.size());
  if (!open_) open_ = new const eObject*[kMaxDepth];
  pool_.startParking();
}

void eArchive::loadClose() {
  releaseLoaded(true);
  pool_.letGo();
  mode_ = kClosed;
  if (in_) position_ = static_cast<u32>(in_ - buffer_);
  in_ = inEnd_ = nullptr;
  if (file_ < 0) return;
  // A level stream moves on to its next entry only after the whole of this one.
  while (fromStream_ && filePosition_ < fileSize_) refill();
  eFS::closeFile(file_);
  file_ = -1;
}

eObject* eArchive::load(const char* name, int minimum, int current, bool stateOnly) {
  load(name);
  loadBegin(minimum, current, stateOnly);
  eObject* root = nullptr;
  serializeObject(root);
  loadClose();
  freeBuffer();
  return root;
}

void eArchive::releaseLoaded(bool finished) {
  eBlockPool::ParkedLists parked;
  pool_.stopParking(parked);
  // A buffer let go of more than once is listed more than once.
  std::sort(parked.strings.begin(), parked.strings.end());
  parked.strings.erase(std::unique(parked.strings.begin(), parked.strings.end()), parked.strings.end());
  for (void* b : parked.strings)
    if (static_cast<eStringBuffer<char>*>(b)->count == 0) eBlockPool::release(b);
  if (finished && (!parked.objects.empty() || !dropped_.empty() || !discarded_.empty() || !borrowed_.empty()))
    settleObjects(parked.objects);
  refs_.empty();
  enterLimit_ = 0;
  depth_ = 0;
  dropped_.clear();
  discarded_.clear();
  borrowed_.clear();
}

// What no count holds now goes, unless a record took it through a plain
// pointer and did not drop it. The candidates are listed first: deleting one
// may let others go, which then go at once. What only uncounted references
// name is held meanwhile, so that it is still there to be asked afterwards.
void eArchive::settleObjects(std::vector<void*>& parked) {
  std::unordered_set<eRefCounter*> gone;
  auto counter = [](const eObject* o) { return const_cast<eRefCounter*>(static_cast<const eRefCounter*>(o)); };
  for (void* p : parked) {
    auto* o = static_cast<eRefCounter*>(p);
    if (o->getRefCount() == 0) gone.insert(o);
  }
  // Only what this archive made is sure to be whole still.
  for (const eObject* d : dropped_)
    if (pool_.made(d) && counter(d)->getRefCount() == 0) gone.insert(counter(d));
  for (const eObject* d : discarded_)
    if (pool_.made(d) && counter(d)->getRefCount() == 0) gone.insert(counter(d));
  // Taken through a plain pointer (and not dropped): passes to the taker.
  std::unordered_set<const eObject*> taken;
  for (int i = 0; i < refs_.count() && (!gone.empty() || !borrowed_.empty()); ++i) {
    if (!refs_.isPlain(i) || refs_.kind(i) != RefKind::object) continue;
    const auto* o = static_cast<const eObject*>(refs_.get(i));
    if (dropped_.count(o)) continue;
    gone.erase(counter(o));
    if (!borrowed_.empty()) taken.insert(o);
  }
  // An object named only by uncounted references, which nothing holds, would
  // leave them pointing at nothing once it goes.
  std::sort(borrowed_.begin(), borrowed_.end());
  borrowed_.erase(std::unique(borrowed_.begin(), borrowed_.end()), borrowed_.end());
  std::vector<eRefCounter*> held;
  for (const eObject* b : borrowed_) {
    if (!pool_.made(b) || taken.count(b)) continue;
    eRefCounter* o = counter(b);
    if (gone.count(o) || o->getRefCount() == 0) unheld(o);
    o->mkRef();
    held.push_back(o);
  }
  const std::vector<eRefCounter*> list(gone.begin(), gone.end());
  for (eRefCounter* o : list) delete o;
  for (eRefCounter* o : held)
    if (o->getRefCount() == 1) unheld(o);
  for (eRefCounter* o : held) o->unRef();
}

void eArchive::unheld(const eObject* obj) {
  broken("a %s is named only by uncounted references, and nothing holds it.", obj->getType()->getName());
}

void eArchive::drop(eObject* obj) {
  if (!obj) return;
  notBeingRead(obj, "drops");
  dropped_.insert(obj);
}

void eArchive::discard(eObject* obj) {
  if (!obj) return;
  notBeingRead(obj, "drops");
  discarded_.push_back(obj);
}

void eArchive::refuseOpen(const eObject* obj, const char* how) {
  broken("a %s %s a %s that is still being read.", open_[depth_ - 1]->getType()->getName(), how,
         obj->getType()->getName());
}

bool eArchive::isBeingRead(const eObject* obj) const {
  for (int i = depth_ - 1; i >= 0; --i)
    if (open_[i] == obj) return true;
  return false;
}

void eArchive::readSlow(u8* p, u32 n) {
  for (;;) {
    const u32 k = std::min(n, left());
    if (k) std::memcpy(p, in_, k);
    in_ += k;
    p += k;
    n -= k;
    if (n == 0) return;
    refill();
  }
}

void eArchive::refill() {
  if (file_ < 0 || filePosition_ >= fileSize_) errorf("archive %s failed to read.", *name_);
  const u32 left = fileSize_ - filePosition_;
  if (fromStream_) {
    dataSize_ = left;
    eFS::grabData(file_, buffer_, dataSize_);
    if (dataSize_ == 0 || dataSize_ > left) errorf("archive %s failed to read.", *name_);
  } else {
    dataSize_ = std::min(left, kReadBufferSize);
    if (eFS::readFile(file_, buffer_, dataSize_) != dataSize_) errorf("archive %s failed to read.", *name_);
  }
  position_ = 0;
  if (mode_ == kLoading) startReading();  // loadClose drains a level stream closed
  filePosition_ += dataSize_;
}

// ---- Saving ----

void eArchive::saveBegin(int version, bool stateOnly) {
  releaseLoaded(false);
  refs_.initSave(kSaveTableSize);
  stateOnly_ = stateOnly;
  mode_ = kSaving;
  freeBuffer();
  version_ = version;
  u32 magic = kMagic, count = 0xFFFFFFFF;
  *this << magic << version_ << count;
}

void eArchive::saveClose() {
  const u32 end = position_;
  u32 count = static_cast<u32>(refs_.count());
  position_ = 8;
  *this << count;
  position_ = end;
  refs_.empty();
  mode_ = kClosed;
  dataSize_ = end;
}

int eArchive::save(const char* name) { return eFS::saveFile(name, buffer_, dataSize_); }

void eArchive::grow(u32 n) {
  const u64 need = static_cast<u64>(position_) + n;
  if (need > 0x7FFF0000) errorf("archive %s is too large to write.", *name_);
  const u32 capacity = static_cast<u32>(need * 2 + 65536);
  u8* fresh = static_cast<u8*>(eFS::allocBuffer(capacity));
  if (position_) std::memcpy(fresh, buffer_, position_);
  if (ownsBuffer_) eFS::freeBuffer(buffer_);
  buffer_ = fresh;
  ownsBuffer_ = true;
  capacity_ = capacity;
}

void eArchive::freeBuffer() {
  if (ownsBuffer_) eFS::freeBuffer(buffer_);
  buffer_ = nullptr;
  in_ = inEnd_ = nullptr;
  ownsBuffer_ = false;
  capacity_ = dataSize_ = position_ = 0;
  name_ = kUntitled;
}

// ---- Transfers ----

int eArchive::addRef(eObject* obj) {
  if (isLoading()) {
    enterLoaded(obj, RefKind::object);
    return refs_.count() - 1;
  }
  return refs_.add(obj);
}

void eArchive::badBackRef(u32 i, RefKind kind) {
  if (i >= static_cast<u32>(refs_.count())) broken("reference to entry %u, but %i read so far.", i, refs_.count());
  static constexpr const char* kKinds[] = {"an object", "a string", "a record"};
  broken("entry %u is %s, not %s.", i, kKinds[static_cast<int>(refs_.kind(static_cast<int>(i)))],
         kKinds[static_cast<int>(kind)]);
}

void eArchive::enterSlow(void* p, RefKind kind, bool plain, const eTypeInfo* type) {
  if (static_cast<u32>(refs_.count()) >= roomLimit_) tooManyRefs();
  refs_.add(p, kind, plain, type);
  // Saving enters records too (old sound keys), in the hash: always this way.
  enterLimit_ = mode_ == kLoading ? std::min(roomLimit_, refs_.size()) : 0;
}

void eArchive::tooManyRefs() { broken("more references than the %u declared.", declaredRefs_); }

bool eArchive::writeRef(const void* p) {
  u32 tag = 1;
  if (p) {
    const int i = refs_.find(p);
    if (i < 0) {
      refs_.add(const_cast<void*>(p));
      tag = 0;
    } else {
      tag = static_cast<u32>(i) + 2;
    }
  }
  *this << tag;
  return tag != 0;
}

void eArchive::checkCountSlow(u32 n, u32 each) {
  const u32 left = fileSize_ - offset();
  if (static_cast<u64>(n) * each > left) broken("%u items of %u bytes or more, but %u bytes left.", n, each, left);
}

void eArchive::broken(const char* format, ...) {
  char what[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(what, sizeof what, format, args);
  va_end(args);
  errorf("archive %s is broken at offset %u: %s", *name_, offset(), what);
}

const eArchive::ClassSlot& eArchive::classSlotSlow(u32 uid) {
  ClassSlot& slot = classes_[slotIndex(uid)];
  if (uid != eTypeInfo::kNoUID && eTypeInfo::_RegisteredTypeInfos)
    for (eTypeInfo* t : *eTypeInfo::_RegisteredTypeInfos)
      if (t->getUID() == uid) {
        const bool counted = t->isSpecializationOf(&eRefCounter::_TypeInfo);
        return slot = {uid, counted, t, counted ? t->newObject : nullptr};
      }
  errorf("TypeInfo::getTypeInfo(): TypeInfo for Index 0x%08X not found.", uid);
}

u32 eArchive::uidOf(const eTypeInfo* type) {
  if (type->getUID() == eTypeInfo::kNoUID) errorf("%s: class %s has no uid and cannot be archived.", *name_, type->getName());
  return type->getUID();
}

const eTypeInfo* eArchive::transferObjectSlow(eObject*& obj, bool plain) {
  if (!isLoading()) {
    if (writeRef(obj)) return nullptr;
    u32 uid = uidOf(obj->getType());
    *this << uid;
    obj->serialize(*this);
    return nullptr;
  }
  // The tag and, for a new object, its class uid, in one bounds check when
  // both are in the data read so far.
  u32 tag = 0, uid = 0;
  if (left() >= 8) {
    tag = loadLE32(in_);
    uid = loadLE32(in_ + 4);
    in_ += tag == 0 ? 8 : 4;
  } else {
    *this << tag;
    if (tag == 0) *this << uid;
  }
  if (tag != 0) {
    obj = tag == 1 ? nullptr : static_cast<eObject*>(backRef(tag, RefKind::object));
    if (obj && plain) refs_.markPlain(static_cast<int>(tag - 2));
    return obj ? refs_.type(static_cast<int>(tag - 2)) : nullptr;
  }
  return readObject(obj, uid, plain);
}

const eTypeInfo* eArchive::readObject(eObject*& obj, u32 uid, bool plain) {
  const ClassSlot& slot = classSlot(uid);
  if (!slot.counted) [[unlikely]]
    cannotMake(slot.type);
  return makeObject(obj, slot.type, slot.make, plain);
}

// A class that is not counted is never made: its constructor may do anything
// (an application, a language table). Its record tells whether it is
// abstract (an interface's factory makes nothing).
void eArchive::cannotMake(const eTypeInfo* type) {
  if (type->newObject && !(type->getFlags() & (eTypeInfo::kInterface | eTypeInfo::kAbstract)))
    broken("a %s is not counted and cannot be read from an archive.", type->getName());
  abstractClass(type);
}

void eArchive::abstractClass(const eTypeInfo* type) {
  errorf("abstract object deserialization [TypeInfo: 0x%08X - %s].", type->getUID(), type->getName());
}

const eTypeInfo* eArchive::makeObject(eObject*& obj, const eTypeInfo* type, eObjectFactory make, bool plain) {
  obj = nullptr;
  if (make) {
    eBlockPool::Use use(pool_);
    obj = make();
  }
  if (!obj) abstractClass(type);
  readRecord(obj, type, plain);
  return type;
}

void eArchive::tooDeep() { broken("records nested deeper than %i.", kMaxDepth); }

eArchive& operator<<(eArchive& ar, const eTypeInfo*& type) {
  u32 uid = ar.isLoading() || !type ? 0 : ar.uidOf(type);
  ar << uid;
  if (ar.isLoading()) type = uid ? ar.classSlot(uid).type : nullptr;
  return ar;
}

// The rest of the string transfer (eArchive.h has the inline part).
void eString::serializeSlow(eArchive& ar, eString& s) {
  if (!ar.isLoading()) {
    if (ar.writeRef(s.buf_)) return;
    u32 n = static_cast<u32>(s.length());
    ar << n;
    ar.swap(s.buf_->text(), n);
    return;
  }
  bool isNew = false;
  u32 n = 0;
  auto* b = static_cast<Buffer*>(ar.readRef(eArchive::RefKind::string, isNew));
  if (isNew) {
    ar << n;
    ar.checkCount(n, 1);
    if (n == 0) {
      b = shareEmpty();
    } else {
      b = ar.newStringBuffer(n);
      ar.swap(b->text(), n);
    }
  } else if (b) {
    ++b->count;
  } else {
    b = shareEmpty();
  }
  // The new buffer is held before the old one goes, so a string read over
  // itself keeps its buffer.
  s.release();
  s.buf_ = b;
  if (isNew) ar.enterLoaded(b, eArchive::RefKind::string);
}
