// The feature protocol: how a native class tells scripts what it offers.
//
// Every class that scripts may use answers the message "enum" (an eEnumMsg)
// in its static handler: it declares its own features, one call per feature,
// then passes the message to its parent's handler, which declares the
// inherited ones. The "enum" branch never touches the object: it is asked
// both with a live object and with none. Subclasses of eEnumMsg turn the same
// answer into different results; ExtractEnumMsg builds the sorted feature
// list that the compiler reads (extractFeatures).
//
// A class declares its features in a table and answers "enum" in one line:
//
//   E_FEATURES(kTimerFeatures)
//     E_MSG("start"),                         // a message without argument
//     E_MSG("set", eFloat),                   // ... with a boxed float
//     E_STATUS("isRunning"),
//     E_EVENT("finished"),
//     E_FPROP("time", Timer, time, 1.0f),     // a float property kept in Timer::time
//     FeatureDecl::fprop("speed", kPropChanged, 1.0f),  // heard as "propChanged"
//     E_ICONST("MAX_LAPS", 8),
//     E_SIMPLE_PROC("elapsed", Timer, elapsed),         // float Timer::elapsed()
//     E_STACK_PROC("setRange", Timer, setRange, T_VOID, T_FLOAT, T_FLOAT),
//     E_LISTENER("hit", &Timer::hitListener, eFloat),
//   E_FEATURES_END
//
// The property macros name members by offset: they belong inside an
// E_FEATURES table, which allows offsets in classes with virtual functions
// and checks each member's type against its property.
//
//   int Timer::handler(eObject* self, eMsg* msg) {
//     if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kTimerFeatures, self, Gadget::handler);
//     if (msg->equals("start")) { ...; return 1; }
//     return Gadget::handler(self, msg);
//   }
#pragma once
#include <cstddef>
#include <span>

#include "foundation/eMsg.h"
#include "foundation/natives/NativeMemberFnct.h"

using ListenerFn = int (*)(eObject* object, eMsg* msg);

// Delivery words of properties without a member.
constexpr int kPropChanged = 0;      // every change arrives as the "propChanged" message
constexpr int kPropUndelivered = 1;  // the object reads the value from its state itself

struct FeatureDecl;

class eEnumMsg : public eMsg {
 public:
  E_CLASS(eEnumMsg)
  eEnumMsg();

  // The message as an eEnumMsg when it is one named "enum", else null.
  static eEnumMsg* from(eMsg* msg);

  // Declarations; this base records nothing. argClass: the box class of the
  // one argument (eFloat, eFloatPair, eFloatTriple, eString2, a gadget or a
  // node class), null for none. field: the member's byte offset, or one of
  // the delivery words above.
  virtual void enumStatus(const char* name, const eTypeInfo* argClass);
  virtual void enumMsg(const char* name, const eTypeInfo* argClass);
  virtual void enumEvent(const char* name, const eTypeInfo* argClass);
  virtual void enumAutoBProp3(const char* name, int field, bool def);
  virtual void enumAutoFProp3(const char* name, int field, float def);
  virtual void enumAutoIProp3(const char* name, int field, int def);
  virtual void enumAutoSProp3(const char* name, int field, const char* def);  // null: the empty text
  virtual void enumAutoNProp3(const char* name, int field, const eTypeInfo* nodeClass);
  virtual void enumAutoGProp3(const char* name, int field, const eTypeInfo* gadgetClass);
  virtual void enumFConst(const char* name, float value);
  virtual void enumIConst(const char* name, int value);
  virtual void enumSimpleProc(const char* name, NativeThunk fn, const eTypeInfo* cls, u32 signature);
  virtual void enumStackProc(const char* name, NativeThunk fn, const eTypeInfo* cls, u32 signature);
  virtual void enumListener3(const char* msgName, ListenerFn callback, const eTypeInfo* paramClass);

  // Declares every row of a table.
  void declare(std::span<const FeatureDecl> table);
  // ... then passes the message to the parent class's handler and answers
  // with its result.
  int declare(std::span<const FeatureDecl> table, eObject* self, eMsgHandler parent) {
    declare(table);
    return parent(self, this);
  }
};

extern u32 eEnumMsg_ClassID;

// ---- Features ----

enum FeatureKind : int {
  FK_PROP,
  FK_MSG,
  FK_STATUS,
  FK_EVENT,
  FK_CONST,
  FK_GADGET,         // in script feature lists: a gadget the script declares
  FK_GLOBAL_GADGET,  // ... a gadget of the static pool
  FK_NODE,           // ... a node reference
  FK_GLOBAL_NODE,    // ... a node of the static pool
  FK_FIELD,          // ... a script field
  FK_NATIVE_FNCT,
  FK_COUNT
};
extern const char* const _FeatureDesciption[FK_COUNT];

constexpr u32 featureMask(FeatureKind kind) { return 1u << kind; }

struct Feature {
  FeatureKind kind;
  int type;                    // a script type number
  const char* name;            // owned by the list
  std::intptr_t data;          // see below
  const eTypeInfo* typeInfo;   // argument class, or required class of a property

  // data: a property's delivery word; an int constant's value; a float
  // constant's bits; a native function's row in _NativeMemberFncts; for a
  // message of a script's own list, its accepted senders (owned, may be null).
  float floatValue() const;
  eArray<eString>* senders() const { return reinterpret_cast<eArray<eString>*>(data); }
};

// The feature list of one class, sorted by name once built.
class FeatureList {
 public:
  explicit FeatureList(const eTypeInfo* cls) : cls(cls) {}
  ~FeatureList();
  FeatureList(const FeatureList&) = delete;
  FeatureList& operator=(const FeatureList&) = delete;

  // Appends a copy of the name; no check.
  Feature* append(FeatureKind kind, int type, const char* name, std::intptr_t data, const eTypeInfo* typeInfo);
  void resort();

  // Any entry of that name, or null.
  Feature* findFeature(const char* name);
  // The first entry of that name and kind, or null.
  Feature* findFeature(const char* name, FeatureKind kind);
  Feature* findConst(const char* name) { return findFeature(name, FK_CONST); }
  // Overload resolution: the first entry of that name, of a kind in the mask,
  // whose argument class is argClass or a base of it (null matches only null).
  Feature* findFFeatureByTypeAndMask(const char* name, const eTypeInfo* argClass, u32 kindMask);
  // "(float) or (Float)": the argument lists accepted under the name.
  eString getFeaturePossibleArguments(const char* name, u32 kindMask);
  // One console line per property, the dots lined up.
  void dumpProps(const char* owner) const;

  int length() const { return features.length(); }
  Feature& operator[](int i) { return features[i]; }
  const Feature* begin() const { return features.begin(); }
  const Feature* end() const { return features.end(); }

  eArray<Feature> features;
  const eTypeInfo* cls;

 private:
  std::span<Feature> run(const char* name);
};

// The compiler's name for the feature list of a type.
using ClassInfo = FeatureList;

// Binary search in a name-sorted table; with several entries of the name,
// any one of them.
Feature* findFeature(const char* name, Feature* table, int count);

// The sorted features of a class and its ancestors; the caller owns the list.
FeatureList* extractFeatures(const eTypeInfo* cls);

// Records what a class declares (the compiler's view of it).
class ExtractEnumMsg : public eEnumMsg {
 public:
  explicit ExtractEnumMsg(FeatureList* list) : list(list) { setSender(this); }

  void enumStatus(const char* name, const eTypeInfo* argClass) override;
  void enumMsg(const char* name, const eTypeInfo* argClass) override;
  void enumEvent(const char* name, const eTypeInfo* argClass) override;
  void enumAutoBProp3(const char* name, int field, bool def) override;
  void enumAutoFProp3(const char* name, int field, float def) override;
  void enumAutoIProp3(const char* name, int field, int def) override;
  void enumAutoSProp3(const char* name, int field, const char* def) override;
  void enumAutoNProp3(const char* name, int field, const eTypeInfo* nodeClass) override;
  void enumAutoGProp3(const char* name, int field, const eTypeInfo* gadgetClass) override;
  void enumFConst(const char* name, float value) override;
  void enumIConst(const char* name, int value) override;
  void enumSimpleProc(const char* name, NativeThunk fn, const eTypeInfo* cls, u32 signature) override;
  void enumStackProc(const char* name, NativeThunk fn, const eTypeInfo* cls, u32 signature) override;
  virtual void enumProc(const char* name, NativeThunk fn, u32 signature);

  FeatureList* list;

 private:
  // Appends after the duplicate check.
  void add(FeatureKind kind, int type, const char* name, std::intptr_t data, const eTypeInfo* typeInfo);
};

// ---- Feature tables ----

// One row of a class's feature table: one declaration.
struct FeatureDecl {
  enum class Op : u8 {
    Status, Msg, Event, BProp, FProp, IProp, SProp, NProp, GProp, FConst, IConst, SimpleProc, StackProc, Listener
  };
  Op op;
  const char* name;
  int field = 0;                    // properties
  const eTypeInfo* cls = nullptr;   // argument, property or declaring class
  u32 signature = 0;                // procedures
  union {
    std::intptr_t none = 0;
    bool b;
    float f;
    int i;
    const char* s;
    NativeThunk thunk;
    ListenerFn listener;
  };

  static constexpr FeatureDecl status(const char* name, const eTypeInfo* arg = nullptr) { return with(Op::Status, name, 0, arg); }
  static constexpr FeatureDecl msg(const char* name, const eTypeInfo* arg = nullptr) { return with(Op::Msg, name, 0, arg); }
  static constexpr FeatureDecl event(const char* name, const eTypeInfo* arg = nullptr) { return with(Op::Event, name, 0, arg); }
  static constexpr FeatureDecl bprop(const char* name, int field, bool def) {
    FeatureDecl d = with(Op::BProp, name, field, nullptr);
    d.b = def;
    return d;
  }
  static constexpr FeatureDecl fprop(const char* name, int field, float def) {
    FeatureDecl d = with(Op::FProp, name, field, nullptr);
    d.f = def;
    return d;
  }
  static constexpr FeatureDecl iprop(const char* name, int field, int def) {
    FeatureDecl d = with(Op::IProp, name, field, nullptr);
    d.i = def;
    return d;
  }
  static constexpr FeatureDecl sprop(const char* name, int field, const char* def) {
    FeatureDecl d = with(Op::SProp, name, field, nullptr);
    d.s = def;
    return d;
  }
  static constexpr FeatureDecl nprop(const char* name, int field, const eTypeInfo* nodeClass) {
    return with(Op::NProp, name, field, nodeClass);
  }
  static constexpr FeatureDecl gprop(const char* name, int field, const eTypeInfo* gadgetClass) {
    return with(Op::GProp, name, field, gadgetClass);
  }
  static constexpr FeatureDecl fconst(const char* name, float value) {
    FeatureDecl d = with(Op::FConst, name, 0, nullptr);
    d.f = value;
    return d;
  }
  static constexpr FeatureDecl iconst(const char* name, int value) {
    FeatureDecl d = with(Op::IConst, name, 0, nullptr);
    d.i = value;
    return d;
  }
  // A member of at most one parameter; its code comes from its C++ types.
  template <auto Fn>
  static constexpr FeatureDecl simpleProc(const char* name) {
    using M = NativeMember<Fn>;
    return proc(Op::SimpleProc, name, M::thunk, &M::C::_TypeInfo, M::signature);
  }
  // Cell* C::fn(Cell* top), with its code (bit 31 is added when declared).
  template <auto Fn>
  static constexpr FeatureDecl stackProc(const char* name, u32 signature) {
    using M = NativeStackMember<Fn>;
    return proc(Op::StackProc, name, M::thunk, &M::C::_TypeInfo, signature);
  }
  static constexpr FeatureDecl listener3(const char* msgName, ListenerFn callback, const eTypeInfo* paramClass = nullptr) {
    FeatureDecl d = with(Op::Listener, msgName, 0, paramClass);
    d.listener = callback;
    return d;
  }

 private:
  static constexpr FeatureDecl with(Op op, const char* name, int field, const eTypeInfo* cls) {
    FeatureDecl d{};
    d.op = op;
    d.name = name;
    d.field = field;
    d.cls = cls;
    return d;
  }
  static constexpr FeatureDecl proc(Op op, const char* name, NativeThunk fn, const eTypeInfo* cls, u32 signature) {
    FeatureDecl d = with(op, name, 0, cls);
    d.signature = signature;
    d.thunk = fn;
    return d;
  }
};

// A property member's offset, checked against the kind of property.
template <class Want, class Member>
consteval int eFieldOffset(std::size_t offset) {
  static_assert(std::is_same_v<Want, Member> || (std::is_void_v<Want> && std::is_pointer_v<Member>),
                "the member's type does not fit the property (bool, float, int, eString, or a pointer)");
  return offset > 1 ? static_cast<int>(offset) : throw "a property member cannot lie at offset 0 or 1";
}
#define E_FIELD_OFFSET(Want, Class, member) eFieldOffset<Want, decltype(Class::member)>(offsetof(Class, member))

// The table frame: offsets of members of classes with virtual functions are
// what the properties name, so the table allows them.
#define E_FEATURES(table)                                        \
  _Pragma("GCC diagnostic push")                                 \
  _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")       \
  static constexpr FeatureDecl table[] = {
#define E_FEATURES_END \
  };                   \
  _Pragma("GCC diagnostic pop")

// The handler of a class whose whole script surface is its table: the enum
// query declares the table, every other message goes to the parent's handler.
// In the class's source file, after the table:
//
//   E_TABLE_HANDLER(eBoids, Gadget, kBoidsFeatures)
#define E_TABLE_HANDLER(Class, Parent, table)                                                 \
  int Class::handler(eObject* self, eMsg* msg) {                                             \
    if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(table, self, Parent::handler); \
    return Parent::handler(self, msg);                                                       \
  }

#define E_STATUS(name, ...) FeatureDecl::status(name __VA_OPT__(, &__VA_ARGS__::_TypeInfo))
#define E_MSG(name, ...) FeatureDecl::msg(name __VA_OPT__(, &__VA_ARGS__::_TypeInfo))
#define E_EVENT(name, ...) FeatureDecl::event(name __VA_OPT__(, &__VA_ARGS__::_TypeInfo))
#define E_BPROP(name, Class, member, def) FeatureDecl::bprop(name, E_FIELD_OFFSET(bool, Class, member), def)
#define E_FPROP(name, Class, member, def) FeatureDecl::fprop(name, E_FIELD_OFFSET(float, Class, member), def)
#define E_IPROP(name, Class, member, def) FeatureDecl::iprop(name, E_FIELD_OFFSET(int, Class, member), def)
#define E_SPROP(name, Class, member, def) FeatureDecl::sprop(name, E_FIELD_OFFSET(eString, Class, member), def)
#define E_NPROP(name, Class, member, NodeClass) \
  FeatureDecl::nprop(name, E_FIELD_OFFSET(void, Class, member), &NodeClass::_TypeInfo)
#define E_GPROP(name, Class, member, GadgetClass) \
  FeatureDecl::gprop(name, E_FIELD_OFFSET(void, Class, member), &GadgetClass::_TypeInfo)
#define E_FCONST(name, value) FeatureDecl::fconst(name, value)
#define E_ICONST(name, value) FeatureDecl::iconst(name, value)
#define E_SIMPLE_PROC(name, Class, member) FeatureDecl::simpleProc<&Class::member>(name)
#define E_STACK_PROC(name, Class, member, result, ...) \
  FeatureDecl::stackProc<&Class::member>(name, nativeSignature(result, {__VA_ARGS__}))
#define E_LISTENER(msgName, callback, ...) \
  FeatureDecl::listener3(msgName, callback __VA_OPT__(, &__VA_ARGS__::_TypeInfo))
