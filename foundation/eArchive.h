// eArchive: reads and writes object archives (".ar"), the stored form of
// scenes, levels, characters, effects, bitmaps and fonts, and of quick saves.
//
// An archive is a header {"vorp", version, reference count} and one root
// object reference. Every object is stored as its class uid followed by the
// record its own serialize(eArchive&) transfers; the same function reads and
// writes, asking isLoading() where the directions differ. Objects and string
// buffers met once are later stored as back-references, so shared data stays
// shared and cycles are allowed. Everything is little-endian.
//
// Loading:                                   Saving:
//   eArchive ar;                               eArchive ar;
//   ar.load("build/levels/town.ar");           ar.saveBegin(149, false);
//   ar.loadBegin(139, 149, false);             ar.serializeObject(root);
//   ar.serializeObject(root);                  ar.saveClose();
//   ar.loadClose();                            ar.save("town.ar");
//
// Loading makes the objects (eRefCounter's new) and the string buffers it reads
// in few large blocks (eBlockPool), which live on until the last of them goes.
//
// A broken archive is a fatal error that names the archive: truncated data,
// references to entries not read yet or of the wrong kind, more references
// than the header declares, unknown classes, classes that are not counted
// (eRefCounter) and counts beyond the data left.
//
// Records nested deeper than kMaxDepth are broken too. A record that owns
// what it reads asks isBeingRead to refuse an object that holds it already.
// No record may drop, or count in a field, an object whose record is still
// being read (itself or one it is read in): that would free its holder under
// it, or make a loop of counts that nothing ever frees (notBeingRead).
//
// While loading, nothing the archive made is freed: an object or a string
// buffer that a record (or a pass over the loaded objects) lets go of is
// parked (eBlockPool), so later back-references to it stay intact. loadClose
// settles what was parked or dropped: an object that some record took through
// a plain pointer (the root, a group reached only through a child's parent
// link) passes to whoever took it, counted or not; one that records only took
// counted (eRef), or read only to discard it (discardObject, drop), is
// deleted unless something still holds it, such as the index list a pass
// replaced, or a plain pointer of another record took it; a string buffer
// that no string holds is freed. An object that only uncounted references
// name (serializeUncounted: a message's sender) lives through the load in the
// archive's table, and must be held by something else by the close: one that
// nothing holds then is broken, since its reference would outlive it. An
// archive abandoned half-read deletes no object.
//
// A class's record, one function for both directions:
//   void eLamp::serialize(eArchive& ar) {
//     eNode::serialize(ar);                        // the parent's record first
//     ar << colour << radius << box;               // scalars, strings, maths values
//     ar.fields(colour, radius, box);              // the same bytes, one bounds check
//     ar << bulb;                                  // eRef<eBulb>: counted, class checked
//     ar.serializeObject(owner);                   // plain pointer: not counted
//     ar.serializeUncounted(sender);               // not counted, and not owned
//     ar.discardObject();                          // a field older archives hold
//     if (ar.getVersion() >= 145) ar << flicker;   // fields added by a later version
//     if (!ar.isStateOnly()) ar << ctrl;           // quick saves keep only live state
//   }
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include "foundation/eArray.h"
#include "foundation/eBlockPool.h"
#include "foundation/eBox.h"
#include "foundation/eMatrix.h"
#include "foundation/eObject.h"
#include "foundation/ePlane.h"
#include "foundation/ePoint.h"
#include "foundation/eQuat.h"
#include "foundation/eRef.h"
#include "foundation/eSRP.h"
#include "foundation/eSphere.h"
#include "foundation/eString.h"
#include "sdk/types.h"

// ---- Values of a fixed stored size ----
// A scalar, or a maths value stored as its floats in order; storedFields
// names a maths value's parts in that order.
inline auto storedFields(eInterval& v) { return std::tie(v.min, v.max); }
inline auto storedFields(ePoint2& p) { return std::tie(p.x, p.y); }
inline auto storedFields(ePoint3& p) { return std::tie(p.x, p.y, p.z); }
inline auto storedFields(ePoint4& p) { return std::tie(p.x, p.y, p.z, p.w); }
inline auto storedFields(eQuat& q) { return std::tie(q.x, q.y, q.z, q.w); }
inline auto storedFields(eMatrix4& m) { return std::tie(m.e); }
inline auto storedFields(eBox2& b) { return std::tie(b.min, b.max); }
inline auto storedFields(eBox3& b) { return std::tie(b.min, b.max); }
inline auto storedFields(eSphere& s) { return std::tie(s.centre, s.radius); }
inline auto storedFields(ePlane& p) { return std::tie(p.n, p.d); }
// 32 bytes: scale, rotation x y z w, position x y z.
inline auto storedFields(eSRP& t) { return std::tie(t.scale, t.rotation, t.position); }

template <class T>
concept eFixedValue = std::is_arithmetic_v<T> || std::is_array_v<T> || requires(T& v) { storedFields(v); };

// Bytes stored (a bool takes one).
template <eFixedValue T>
constexpr u32 storedSize() {
  if constexpr (std::is_arithmetic_v<T>) {
    return std::is_same_v<T, bool> ? 1 : sizeof(T);
  } else if constexpr (std::is_array_v<T>) {
    return std::extent_v<T> * storedSize<std::remove_extent_t<T>>();
  } else {
    using Parts = decltype(storedFields(std::declval<T&>()));
    return []<class... M>(std::tuple<M&...>*) { return (storedSize<M>() + ...); }(static_cast<Parts*>(nullptr));
  }
}

// Calls f on every scalar of v in stored order.
template <eFixedValue T, class F>
void forEachScalar(T& v, F&& f) {
  if constexpr (std::is_arithmetic_v<T>) {
    f(v);
  } else if constexpr (std::is_array_v<T>) {
    for (auto& e : v) forEachScalar(e, f);
  } else {
    std::apply([&](auto&... part) { (forEachScalar(part, f), ...); }, storedFields(v));
  }
}

class eArchive {
 public:
  enum Mode { kClosed = 0, kLoading = 1, kSaving = 2 };
  // "vorp" read as one little-endian word.
  static constexpr u32 kMagic = 0x70726F76;
  static constexpr u32 kReadBufferSize = 262144;
  // Load-table size of archives whose header holds no reference count.
  static constexpr int kUncountedRefs = 100000;
  static constexpr int kSaveTableSize = 711573;
  // Records read one inside another (a scene tree is far shallower).
  static constexpr int kMaxDepth = 1000;

  // What a reference-table entry holds; a back-reference must name the kind
  // its reader expects. A record is a plain structure that its owner's
  // reader enters (old sound keys), never an object.
  enum class RefKind : u8 { object, string, record };

  // The objects and string buffers met so far, numbered from 0. Saving uses
  // an open-addressing hash by address, which grows before it fills up;
  // loading a plain array by index. An entry holds no count on what it names.
  class RefTable {
   public:
    RefTable() = default;
    RefTable(const RefTable&) = delete;
    RefTable& operator=(const RefTable&) = delete;
    ~RefTable() { empty(); }

    void initLoad(int n);
    void initSave(int n);
    void empty();
    // The new entry's index. Loading appends (growing when full) and keeps
    // an object's class beside it; saving enters the address in the hash.
    int add(void* p, RefKind kind = RefKind::object, bool plain = false, const eTypeInfo* type = nullptr) {
      if (!items_ || static_cast<u32>(count_) == size_) return addSlow(p, kind, plain, type);
      append(p, kind, plain, type);
      return count_ - 1;
    }
    // Loading: appends without a check; the caller knows count() < size().
    void append(void* p, RefKind kind, bool plain, const eTypeInfo* type) {
      items_[count_++] = {p, reinterpret_cast<std::uintptr_t>(type) | static_cast<u32>(kind) | (plain ? kPlain : 0)};
    }
    // Saving: the index of p, or -1.
    int find(const void* p) const;
    // Loading: entry i, unchecked.
    void* get(int i) const { return items_[i].address; }
    RefKind kind(int i) const { return static_cast<RefKind>(items_[i].typeAndFlags & kKindMask); }
    // Loading: the class of object entry i (null for a null entry).
    const eTypeInfo* type(int i) const {
      return reinterpret_cast<const eTypeInfo*>(items_[i].typeAndFlags & ~std::uintptr_t(kKindMask | kPlain));
    }
    // Loading: whether a record took entry i through a plain pointer.
    bool isPlain(int i) const { return items_[i].typeAndFlags & kPlain; }
    void markPlain(int i) { items_[i].typeAndFlags |= kPlain; }
    int count() const { return count_; }
    u32 size() const { return size_; }

   private:
    struct Entry {
      const void* address;  // null: free
      s32 index;
    };
    // The class pointer with the kind and the plain flag (taken through a
    // plain pointer) in its low bits.
    struct Item {
      void* address;
      std::uintptr_t typeAndFlags;
    };
    static constexpr u32 kKindMask = 3, kPlain = 4;
    static_assert(alignof(eTypeInfo) > (kKindMask | kPlain));
    int addSlow(void* p, RefKind kind, bool plain, const eTypeInfo* type);
    u32 slotOf(const void* p) const;
    void rehash(u32 size);

    Entry* hash_ = nullptr;
    Item* items_ = nullptr;
    s32 count_ = 0;
    u32 size_ = 0xFFFFFFFF;
  };

  // A block of memory to read an archive from. Passed as the name: the
  // empty name (the first word is 0) marks the descriptor.
  struct MemoryBlock {
    u32 noName = 0;
    const void* data;
    u32 size;
    const char* name() const { return reinterpret_cast<const char*>(this); }
  };

  eArchive() = default;
  eArchive(const eArchive&) = delete;
  eArchive& operator=(const eArchive&) = delete;
  ~eArchive() {
    releaseLoaded(false);
    freeBuffer();
    delete[] open_;
  }

  // ---- Loading ----
  // Prepares reading a disc file (or level-stream entry), or a memory block
  // when name is a MemoryBlock's name(). Returns 1.
  int load(const char* name);
  // Reads the header and checks the magic and the version range.
  void loadBegin(int minimum, int current, bool stateOnly);
  // Empties the reference table and closes the file; the buffer stays.
  void loadClose();
  // load, loadBegin, the root object, loadClose, freeBuffer: returns the root
  // (the caller takes the reference).
  eObject* load(const char* name, int minimum, int current, bool stateOnly);

  // ---- Saving ----
  void saveBegin(int version, bool stateOnly);
  // Stores the reference count in the header; data() and size() then hold
  // the archive.
  void saveClose();
  // Hands the data to the file system.
  int save(const char* name);

  // ---- Both ----
  // Enters a live object before the root (loading and saving alike, in the
  // same order), so that references to it are stored as back-references.
  int addRef(eObject* obj);
  // Load-table entry i, unchecked.
  void* getRef(int i) const { return refs_.get(i); }
  // Transfers one object reference held by a plain pointer: an object read
  // passes to whoever took it (see loadClose).
  void serializeObject(eObject*& obj) { transferObject<eObject>(obj, true); }
  // The same for a typed pointer: a loaded object of another class is fatal.
  template <class T>
  void serializeObject(T*& obj) {
    transferTyped(obj, true);
  }
  // A counted reference (`ar << ref` does this): loading first releases the
  // object held, then counts the one read.
  template <class T>
  void serializeRef(eRef<T>& ref);
  // A reference that neither counts nor owns what it names (a message's
  // sender): the object must be held by something else once loading settles
  // (see the header).
  template <class T>
  void serializeUncounted(T*& obj) {
    transferTyped(obj, false);
    if (isLoading() && obj) borrowed_.push_back(obj);
  }
  // A reference that older archives hold and this one no longer uses:
  // loading reads it and lets go of the object (see discard), saving writes
  // null.
  void discardObject() {
    eObject* obj = nullptr;
    transferObject<eObject>(obj, false);
    if (isLoading()) discard(obj);
  }
  // Loading: the object of a counted reference, for an empty eRef to take
  // (an array's element: a new one is made right here).
  template <class T>
  T* readCounted() {
    T* p = nullptr;
    transferTyped<T, true>(p, false);
    return p;
  }

  // Transfer n raw bytes, or a value of 1, 2, 4 or 8 bytes in little-endian
  // order (saving leaves the variable unchanged).
  void swap(void* p, u32 n) {
    if (n <= left()) {
      copyBytes(static_cast<u8*>(p), in_, n);
      in_ += n;
    } else if (mode_ == kLoading) {
      readSlow(static_cast<u8*>(p), n);
    } else {
      write(p, n);
    }
  }
  void swap1(void* p) { swap(p, 1); }
  void swap2(void* p) { swapLE<u16>(p); }
  void swap4(void* p) { swapLE<u32>(p); }
  void swap8(void* p) { swapLE<u64>(p); }
  // Transfers values of fixed size (scalars, maths values) in order, as
  // `<<` would one by one, with one bounds check for all of them.
  template <eFixedValue... T>
  void fields(T&... v);

  bool isLoading() const { return mode_ == kLoading; }
  bool isSaving() const { return mode_ == kSaving; }
  int getVersion() const { return version_; }
  // Quick save and quick load: records store only their changing state.
  bool isStateOnly() const { return stateOnly_; }
  const char* getName() const { return *name_; }
  // Frees the read or write buffer and the name (a memory block's data and a
  // level stream's buffers belong to others).
  void freeBuffer();

  // After saveClose: the archive's bytes.
  const u8* data() const { return buffer_; }
  u32 size() const { return dataSize_; }

  // ---- Reference tags, for the transfers of objects and strings ----
  // Loading: reads a tag. Tag 0 sets isNew and returns null (the caller
  // reads the entry and enters it with enterLoaded); tag 1 returns null; tag
  // n >= 2 returns entry n - 2, which must exist and be of this kind.
  void* readRef(RefKind kind, bool& isNew) {
    u32 tag = 0;
    swap4(&tag);
    isNew = tag == 0;
    return tag < 2 ? nullptr : backRef(tag, kind);
  }
  void enterLoaded(void* p, RefKind kind) {
    enter(p, kind, false, kind == RefKind::object && p ? static_cast<eObject*>(p)->getType() : nullptr);
  }
  // Saving: writes the tag of p. A p met before gets its back-reference and
  // true; a new p is entered and gets tag 0 and false; null gets tag 1 (true).
  bool writeRef(const void* p);
  // Loading: obj (made by this archive), which the record held and lets go
  // of, is deleted at loadClose unless something counts it then (a
  // back-reference may still name it before), even when a plain pointer took
  // it. Fatal for an object still being read.
  void drop(eObject* obj);
  // Loading: obj was read only to be discarded, without taking it; it is
  // deleted at loadClose unless something counts it then or a plain pointer
  // of another record took it. Fatal for an object still being read.
  void discard(eObject* obj);
  // Loading: whether obj's record is being read (obj or a record it holds is
  // being read now).
  bool isBeingRead(const eObject* obj) const;
  // Loading: fatal when obj's record is being read; `how` says what the
  // record does with it ("drops", "counts"). A record checks what it counts
  // in a field that may name its own kind (a modifier chain, a message's
  // payload): a loop of counts is never freed, and a chain that loops is
  // never walked to its end.
  void notBeingRead(const eObject* obj, const char* how) {
    if (obj && isBeingRead(obj)) refuseOpen(obj, how);
  }
  // Loading: a fatal error unless n items of at least `each` bytes fit in the
  // data left.
  void checkCount(u32 n, u32 each) {
    // Within the data read so far it fits in the archive.
    if (static_cast<u64>(n) * each > left()) checkCountSlow(n, each);
  }
  // Loading: n bytes from the blocks the archive makes its objects in, for
  // what a record reads (a string's text); freed with eBlockPool::release.
  void* loadedMemory(size_t n) { return pool_.allocate(n); }
  // Fatal: "archive <name> is broken at offset <n>: <what>".
  [[noreturn]] void broken(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // A read reference as a T, through its bases; fatal ("broken") when it is not one.
  template <class T>
  [[gnu::noinline]] T* castLoaded(eObject* o);

 private:
  template <class U>
  void swapLE(void* p) {
    if constexpr (std::endian::native == std::endian::little) {
      swap(p, sizeof(U));
    } else {
      U v;
      std::memcpy(&v, p, sizeof v);
      if (mode_ != kLoading) v = byteswap(v);
      swap(&v, sizeof v);
      if (mode_ == kLoading) {
        v = byteswap(v);
        std::memcpy(p, &v, sizeof v);
      }
    }
  }
  template <class U>
  static U byteswap(U v) {
    if constexpr (sizeof(U) == 2) return __builtin_bswap16(v);
    if constexpr (sizeof(U) == 4) return __builtin_bswap32(v);
    if constexpr (sizeof(U) == 8) return __builtin_bswap64(v);
  }

  // Loading: the bytes left in the data read so far; 0 otherwise.
  u32 left() const { return static_cast<u32>(inEnd_ - in_); }
  // Reads on from position_ in the dataSize_ bytes of the buffer.
  void startReading() {
    in_ = buffer_ + position_;
    inEnd_ = buffer_ + dataSize_;
  }
  // Short copies of a length only known when running (a name) stay inline.
  static void copyBytes(u8* to, const u8* from, u32 n) {
    if (n > 16) {
      std::memcpy(to, from, n);
    } else if (n >= 8) {
      copyEnds<u64>(to, from, n);
    } else if (n >= 4) {
      copyEnds<u32>(to, from, n);
    } else if (n > 0) {
      to[0] = from[0];
      to[n / 2] = from[n / 2];
      to[n - 1] = from[n - 1];
    }
  }
  // n bytes, W <= n <= 2 W, as a first and a last word that may overlap.
  template <class W>
  static void copyEnds(u8* to, const u8* from, u32 n) {
    W a, b;
    std::memcpy(&a, from, sizeof a);
    std::memcpy(&b, from + n - sizeof b, sizeof b);
    std::memcpy(to, &a, sizeof a);
    std::memcpy(to + n - sizeof b, &b, sizeof b);
  }
  template <class U>
  static void getLE(const u8*& p, U& v) {
    if constexpr (std::is_same_v<U, bool>) {
      v = *p != 0;
    } else {
      std::memcpy(&v, p, sizeof v);
      if constexpr (std::endian::native != std::endian::little && sizeof(U) > 1) v = swapped(v);
    }
    p += storedSize<U>();
  }
  template <class U>
  static void putLE(u8*& p, U v) {
    if constexpr (std::is_same_v<U, bool>) {
      *p = v ? 1 : 0;
    } else {
      if constexpr (std::endian::native != std::endian::little && sizeof(U) > 1) v = swapped(v);
      std::memcpy(p, &v, sizeof v);
    }
    p += storedSize<U>();
  }
  template <class U>
  static U swapped(U v) {
    using W = std::conditional_t<sizeof(U) == 2, u16, std::conditional_t<sizeof(U) == 4, u32, u64>>;
    return std::bit_cast<U>(byteswap(std::bit_cast<W>(v)));
  }
  void write(const void* p, u32 n) {
    if (n > capacity_ - position_) grow(n);
    std::memcpy(buffer_ + position_, p, n);
    position_ += n;
  }
  void readSlow(u8* p, u32 n);
  // fields() when the values are not in the data read so far, and saving.
  template <eFixedValue... T>
  [[gnu::noinline]] void fieldsSlow(T&... v);
  void checkCountSlow(u32 n, u32 each);
  // The entry a tag of 2 or more names, checked.
  void* backRef(u32 tag, RefKind kind) {
    const u32 i = tag - 2;
    if (i >= static_cast<u32>(refs_.count()) || refs_.kind(static_cast<int>(i)) != kind) badBackRef(i, kind);
    return refs_.get(static_cast<int>(i));
  }
  [[noreturn]] void badBackRef(u32 i, RefKind kind);
  // Stops parking, settles what was parked and dropped (see the header) and
  // empties the table; `finished`: by loadClose, else the archive was
  // abandoned and deletes no object.
  void releaseLoaded(bool finished);
  void settleObjects(std::vector<void*>& parked);
  [[noreturn]] void refuseOpen(const eObject* obj, const char* how);
  [[noreturn]] void unheld(const eObject* obj);
  // Loading a class that is not counted: the abstract-class error, or the
  // refusal of a class that is not counted.
  [[noreturn]] void cannotMake(const eTypeInfo* type);
  [[noreturn]] void abstractClass(const eTypeInfo* type);
  // Loading: appends a table entry; fatal when the table already holds the
  // declared count. One check while the table has room below the count.
  void enter(void* p, RefKind kind, bool plain, const eTypeInfo* type) {
    if (static_cast<u32>(refs_.count()) < enterLimit_) [[likely]]
      refs_.append(p, kind, plain, type);
    else
      enterSlow(p, kind, plain, type);
  }
  void enterSlow(void* p, RefKind kind, bool plain, const eTypeInfo* type);
  [[noreturn]] void tooManyRefs();
  // serializeObject (`plain`) and serializeRef; loading returns the class of
  // the object read (null for none). A new object, a back-reference and null
  // take one bounds check here; the rest (saving, the end of the data read so
  // far, broken tags) goes through transferObjectSlow. A new object of class
  // `expected` (T's record for a counted T that declares its own, else null)
  // is made without looking its uid up.
  template <class T, bool madeHere = false>
  [[gnu::always_inline]] const eTypeInfo* transferObject(eObject*& obj, bool plain) {
    const eTypeInfo* expected = nullptr;
    if constexpr (hasOwnRecord<T>() && std::is_base_of_v<eRefCounter, T>) expected = &T::_TypeInfo;
    if (left() >= 8) [[likely]] {
      const u8* at = in_;
      const u32 tag = loadLE32(at);
      if (tag == 0) {
        in_ += 8;
        const u32 uid = loadLE32(at + 4);
        if (expected && uid == expected->uid && uid != eTypeInfo::kNoUID) {
          if constexpr (madeInPlace<T>())
            obj = madeHere ? makeHere<T>(plain) : makeInPlace<T>(plain);
          else
            makeObject(obj, expected, expected->newObject, plain);
          return expected;
        }
        return readObject(obj, uid, plain);
      }
      if (tag == 1) {
        in_ += 4;
        obj = nullptr;
        return nullptr;
      }
      const u32 i = tag - 2;
      if (i < static_cast<u32>(refs_.count()) && refs_.kind(static_cast<int>(i)) == RefKind::object) {
        in_ += 4;
        obj = static_cast<eObject*>(refs_.get(static_cast<int>(i)));
        if (obj && plain) refs_.markPlain(static_cast<int>(i));
        return refs_.type(static_cast<int>(i));
      }
    }
    return transferObjectSlow(obj, plain);
  }
  const eTypeInfo* transferObjectSlow(eObject*& obj, bool plain);
  // Loading: makes the object of class uid (its tag and uid read) and reads
  // its record.
  const eTypeInfo* readObject(eObject*& obj, u32 uid, bool plain);
  // The same for a counted class known by its record, made by `make` (null:
  // the class is abstract).
  const eTypeInfo* makeObject(eObject*& obj, const eTypeInfo* type, eObjectFactory make, bool plain);
  // Enters obj, just made, and reads its record: straight through Exact's
  // serialize when obj is exactly an Exact (and it may be called from here).
  template <class Exact = void>
  [[gnu::always_inline]] void readRecord(eObject* obj, const eTypeInfo* type, bool plain) {
    enter(obj, RefKind::object, plain, type);
    if (depth_ == kMaxDepth) tooDeep();
    open_[depth_++] = obj;
    if constexpr (requires(Exact* e, eArchive& ar) { e->Exact::serialize(ar); })
      static_cast<Exact*>(obj)->Exact::serialize(*this);
    else
      obj->serialize(*this);
    --depth_;
  }
  [[noreturn]] void tooDeep();
  // Whether T's class record is T's own (E_CLASS in T, not only in a base):
  // only then is an object of that record a T.
  template <class T>
  static constexpr bool hasOwnRecord() {
    return std::is_same_v<decltype(&T::getType), const eTypeInfo* (T::*)() const>;
  }
  // Whether `new T` takes eRefCounter's new at its usual alignment, so that
  // T can be made in the archive's blocks directly.
  template <class T>
  static constexpr bool madeInPlace() {
    if constexpr (std::is_base_of_v<eRefCounter, T> && std::is_default_constructible_v<T> && !std::is_abstract_v<T> &&
                  alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__ && alignof(T) <= eBlockPool::kAlign)
      return static_cast<void* (*)(size_t)>(&T::operator new) ==
             static_cast<void* (*)(size_t)>(&eRefCounter::operator new);
    else
      return false;
  }
  // Loading: makes a T (its tag and T's uid read) and reads its record. A
  // class whose record holds the factory E_REGISTER gives it (eNewObject<T>)
  // is made in place, as that factory would make it in the archive's blocks;
  // any other by its own factory. makeHere is the same, inline (an array's
  // elements).
  template <class T>
  [[gnu::noinline]] eObject* makeInPlace(bool plain) {
    return makeHere<T>(plain);
  }
  template <class T>
  [[gnu::always_inline]] eObject* makeHere(bool plain);
  static u32 loadLE32(const u8* p) {
    u32 v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native != std::endian::little) v = __builtin_bswap32(v);
    return v;
  }
  template <class T, bool madeHere = false>
  [[gnu::always_inline]] void transferTyped(T*& obj, bool plain);
  void refill();
  void grow(u32 n);
  // Bytes of the archive consumed so far.
  u32 offset() const { return filePosition_ - left(); }
  // The class of a stored uid; fatal when no class has it.
  struct ClassSlot {
    u32 uid;
    bool counted;         // an eRefCounter
    eTypeInfo* type;      // null: empty
    eObjectFactory make;  // its factory; null unless it is an eRefCounter with one
  };
  const ClassSlot& classSlot(u32 uid) {
    const ClassSlot& slot = classes_[slotIndex(uid)];
    return slot.type && slot.uid == uid ? slot : classSlotSlow(uid);
  }
  const ClassSlot& classSlotSlow(u32 uid);
  static u32 slotIndex(u32 uid) { return (uid ^ uid >> 16) % 64; }
  // A class's uid for writing; fatal for a class without one.
  u32 uidOf(const eTypeInfo* type);
  // Loading: a new buffer for a string of n > 0 characters from the
  // archive's blocks, terminated, its text still to be read: the negative
  // capacity tells eFreeStringBuffer. Nothing holds it but the string that
  // takes it: one let go of during the load is parked.
  eStringBuffer<char>* newStringBuffer(u32 n) {
    auto* b = static_cast<eStringBuffer<char>*>(loadedMemory(sizeof(eStringBuffer<char>) + n + 1));
    b->count = 1;
    b->length = static_cast<s32>(n);
    b->capacity = -static_cast<s32>(n + 1);
    b->text()[n] = 0;
    return b;
  }

  friend eArchive& operator<<(eArchive& ar, const eTypeInfo*& type);
  friend class eString;  // its reader takes a string's bytes straight from the buffer

  s32 mode_ = kClosed;
  // Loading: the next byte to read and the end of the data read so far.
  // Both null otherwise, so that every inline read finds no data and the
  // slow path asks the mode.
  const u8* in_ = nullptr;
  const u8* inEnd_ = nullptr;
  // The bytes in the buffer: read (loading) or written (after saveClose).
  u32 dataSize_ = 0;
  u32 position_ = 0;  // saving: the write position; loading: where in_ started, and where loadClose left it
  u32 capacity_ = 0;
  u8* buffer_ = nullptr;
  s32 version_ = 0;
  bool stateOnly_ = false;
  bool ownsBuffer_ = false;   // the buffer is ours to free
  bool fromStream_ = false;   // the data comes from the open level stream
  u32 declaredRefs_ = 0;
  u32 roomLimit_ = 0xFFFFFFFF;  // the declared count, when there is one
  u32 enterLimit_ = 0;          // entries that enter() appends unchecked: min(roomLimit_, refs_.size())
  RefTable refs_;
  // The objects whose records are being read, innermost last (kMaxDepth
  // entries, made by the first loadBegin).
  const eObject** open_ = nullptr;
  int depth_ = 0;
  std::unordered_set<const eObject*> dropped_;  // see drop
  std::vector<eObject*> discarded_;             // see discard
  std::vector<eObject*> borrowed_;              // named by serializeUncounted
  // Classes met in this archive, by uid (a direct-mapped cache of the registry).
  ClassSlot classes_[64] = {};
  eBlockPool pool_;  // the objects and strings read
  eString name_{kUntitled};
  int file_ = -1;
  u32 fileSize_ = 0;
  u32 filePosition_ = 0;

  static constexpr const char* kUntitled = "<untitled>";
  static constexpr const char* kMemoryBlock = "<memory block>";
};

// ---- Scalars ----
template <class T>
  requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool> && sizeof(T) <= 8)
eArchive& operator<<(eArchive& ar, T& v) {
  if constexpr (sizeof(T) == 1)
    ar.swap1(&v);
  else if constexpr (sizeof(T) == 2)
    ar.swap2(&v);
  else if constexpr (sizeof(T) == 4)
    ar.swap4(&v);
  else
    ar.swap8(&v);
  return ar;
}
// One byte; any byte other than 0 reads as true.
inline eArchive& operator<<(eArchive& ar, bool& v) {
  u8 b = v;
  ar.swap1(&b);
  v = b != 0;
  return ar;
}

// ---- Strings and class references ----
// Strings share the reference numbering with objects; their buffers are the
// entries. A new string whose text lies in the data read so far is read here
// with one bounds check (its length bounds it, so no count check); the rest
// goes through serializeSlow.
inline void eString::serialize(eArchive& ar, eString& s) {
  const u32 left = ar.left();
  if (left >= 8) {
    const u8* at = ar.in_;
    const u32 n = eArchive::loadLE32(at + 4);
    if (eArchive::loadLE32(at) == 0 && n - 1 < left - 8) {
      Buffer* b = ar.newStringBuffer(n);
      eArchive::copyBytes(reinterpret_cast<u8*>(b->text()), at + 8, n);
      ar.in_ += 8 + n;
      s.release();
      s.buf_ = b;
      ar.enter(b, eArchive::RefKind::string, false, nullptr);
      return;
    }
  }
  serializeSlow(ar, s);
}
inline eArchive& operator<<(eArchive& ar, eString& s) {
  eString::serialize(ar, s);
  return ar;
}
// The class uid, 0 for none.
eArchive& operator<<(eArchive& ar, const eTypeInfo*& type);

// ---- Object references ----
// A counted reference: loading first releases the object held, then counts
// the one read.
template <class T>
eArchive& operator<<(eArchive& ar, eRef<T>& ref) {
  ar.serializeRef(ref);
  return ar;
}
// From version refVersion on a reference, before it the object's own record
// inline: loading an old record makes a new T, writing one writes the object
// held (a default T when none) and leaves the reference as it is.
template <class T>
void serializeRefOrInline(eArchive& ar, eRef<T>& ref, int refVersion) {
  if (ar.getVersion() >= refVersion) {
    ar << ref;
  } else if (ar.isLoading()) {
    ref = new T;
    ref->serialize(ar);
  } else {
    const eRef<T> inlined = ref ? ref.get() : new T;
    inlined->serialize(ar);
  }
}
// A count, then that many references. Loading empties the array first and
// sets its capacity to the count.
template <class T>
eArchive& operator<<(eArchive& ar, eArray<eRef<T>>& array) {
  u32 n = array.length();
  ar << n;
  if (ar.isLoading()) {
    if (n == 0) {
      array.empty();
      return ar;
    }
    ar.checkCount(n, 4);
    array.empty();
    array.resize(static_cast<int>(n));
    for (u32 i = 0; i < n; ++i) {
      array.add(nullptr);
      // The new slot is empty: the object is read before the slot is looked at again.
      array[static_cast<int>(i)] = ar.template readCounted<T>();
    }
  } else {
    for (eRef<T>& r : array) ar << r;
  }
  return ar;
}

// The count of a counted array of plain records, ahead of the records:
// loading checks that n records of at least `each` bytes fit in the data
// left, then makes the array exactly n default elements, which the caller
// then transfers in place:
//   transferCount(ar, keys, 12);
//   for (eKey& k : keys) ar << k.time << k.value;
template <class T>
void transferCount(eArchive& ar, eArray<T>& array, u32 each) {
  u32 n = static_cast<u32>(array.length());
  ar << n;
  if (!ar.isLoading()) return;
  ar.checkCount(n, each);
  array.empty();
  array.resize(static_cast<int>(n));
  for (u32 i = 0; i < n; ++i) array.add(T{});
}

// The same for storage the caller sizes itself (a buffer of fixed records):
// the signed count, saved from `count`; loading checks a positive count
// against the data left and returns it (none for 0 or less):
//   const s32 n = transferCount(ar, count, sizeof(T));
//   if (ar.isLoading()) resize(n);
inline s32 transferCount(eArchive& ar, s32 count, u32 each) {
  ar << count;
  if (ar.isLoading() && count > 0) ar.checkCount(static_cast<u32>(count), each);
  return count;
}

template <class T>
void eArchive::serializeRef(eRef<T>& ref) {
  T* p = ref;
  if (isLoading()) ref = nullptr;
  transferTyped(p, false);
  if (isLoading()) ref = p;
}

template <class T, bool madeHere>
inline void eArchive::transferTyped(T*& obj, bool plain) {
  // A class that inherits its parent's record goes through the checked cast.
  eObject* o = obj;
  const eTypeInfo* type = transferObject<T, madeHere>(o, plain);
  // The exact class needs no search through the bases (saving returns no class).
  if (hasOwnRecord<T>() && type == &T::_TypeInfo) {
    obj = static_cast<T*>(o);
    return;
  }
  if (isLoading()) obj = castLoaded<T>(o);
}

template <class T>
inline eObject* eArchive::makeHere(bool plain) {
  eObject* obj;
  if (T::_TypeInfo.newObject != &eNewObject<T>) {
    makeObject(obj, &T::_TypeInfo, T::_TypeInfo.newObject, plain);
    return obj;
  }
  void* at = pool_.allocate(sizeof(T));
  T* made;
  {
    eBlockPool::Use use(pool_);  // what the constructor makes comes from the blocks too
    made = ::new (at) T;
  }
  readRecord<T>(made, &T::_TypeInfo, plain);
  return made;
}

template <class T>
T* eArchive::castLoaded(eObject* o) {
  T* obj = dynamic_cast<T*>(o);
  if (o && !obj) broken("object of class %s where %s was expected.", o->getType()->getName(), T::_TypeInfo.getName());
  return obj;
}

// ---- Maths values: their floats in order (see storedFields) ----
template <class T>
  requires requires(T& v) { storedFields(v); }
eArchive& operator<<(eArchive& ar, T& v) {
  ar.fields(v);
  return ar;
}

template <eFixedValue... T>
void eArchive::fields(T&... v) {
  constexpr u32 n = (storedSize<T>() + ...);
  if (n <= left()) [[likely]] {
    const u8* p = in_;
    in_ += n;
    (forEachScalar(v, [&p](auto& s) { getLE(p, s); }), ...);
  } else {
    fieldsSlow(v...);
  }
}

template <eFixedValue... T>
void eArchive::fieldsSlow(T&... v) {
  if (mode_ == kLoading) {
    // Across the end of the data read so far: one by one, refilling.
    (forEachScalar(v, [this](auto& s) { *this << s; }), ...);
    return;
  }
  constexpr u32 n = (storedSize<T>() + ...);
  if (n > capacity_ - position_) grow(n);
  u8* p = buffer_ + position_;
  position_ += n;
  (forEachScalar(v, [&p](auto& s) { putLE(p, s); }), ...);
}
