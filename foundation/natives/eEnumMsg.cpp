#include "foundation/natives/eEnumMsg.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "foundation/console.h"
#include "foundation/errors.h"

// Abstract: the factory yields nothing.
constinit eTypeInfo eEnumMsg::_TypeInfo("eEnumMsg", 0x1020F043, &eMsg::_TypeInfo, &eEnumMsg::newObject,
                                        &eObject::handler, eTypeInfo::kAbstract);
eObject* eEnumMsg::newObject() { return nullptr; }
u32 eEnumMsg_ClassID = eTypeInfo::registerTypeInfo(&eEnumMsg::_TypeInfo);

const char* const _FeatureDesciption[FK_COUNT] = {"prop",          "msg",  "status",      "event", "const",      "gadget",
                                                  "global_gadget", "node", "global_node", "field", "native_fnct"};

eEnumMsg::eEnumMsg() : eMsg(eString("enum")) {}

eEnumMsg* eEnumMsg::from(eMsg* msg) {
  return msg->equals("enum") && msg->instanceOf(&_TypeInfo) ? static_cast<eEnumMsg*>(msg) : nullptr;
}

void eEnumMsg::enumStatus(const char*, const eTypeInfo*) {}
void eEnumMsg::enumMsg(const char*, const eTypeInfo*) {}
void eEnumMsg::enumEvent(const char*, const eTypeInfo*) {}
void eEnumMsg::enumAutoBProp3(const char*, int, bool) {}
void eEnumMsg::enumAutoFProp3(const char*, int, float) {}
void eEnumMsg::enumAutoIProp3(const char*, int, int) {}
void eEnumMsg::enumAutoSProp3(const char*, int, const char*) {}
void eEnumMsg::enumAutoNProp3(const char*, int, const eTypeInfo*) {}
void eEnumMsg::enumAutoGProp3(const char*, int, const eTypeInfo*) {}
void eEnumMsg::enumFConst(const char*, float) {}
void eEnumMsg::enumIConst(const char*, int) {}
void eEnumMsg::enumSimpleProc(const char*, NativeThunk, const eTypeInfo*, u32) {}
void eEnumMsg::enumStackProc(const char*, NativeThunk, const eTypeInfo*, u32) {}
void eEnumMsg::enumListener3(const char*, ListenerFn, const eTypeInfo*) {}

void eEnumMsg::declare(std::span<const FeatureDecl> table) {
  using Op = FeatureDecl::Op;
  for (const FeatureDecl& d : table) {
    switch (d.op) {
      case Op::Status: enumStatus(d.name, d.cls); break;
      case Op::Msg: enumMsg(d.name, d.cls); break;
      case Op::Event: enumEvent(d.name, d.cls); break;
      case Op::BProp: enumAutoBProp3(d.name, d.field, d.b); break;
      case Op::FProp: enumAutoFProp3(d.name, d.field, d.f); break;
      case Op::IProp: enumAutoIProp3(d.name, d.field, d.i); break;
      case Op::SProp: enumAutoSProp3(d.name, d.field, d.s); break;
      case Op::NProp: enumAutoNProp3(d.name, d.field, d.cls); break;
      case Op::GProp: enumAutoGProp3(d.name, d.field, d.cls); break;
      case Op::FConst: enumFConst(d.name, d.f); break;
      case Op::IConst: enumIConst(d.name, d.i); break;
      case Op::SimpleProc: enumSimpleProc(d.name, d.thunk, d.cls, d.signature); break;
      case Op::StackProc: enumStackProc(d.name, d.thunk, d.cls, d.signature); break;
      case Op::Listener: enumListener3(d.name, d.listener, d.cls); break;
    }
  }
}

// ---- Features ----

float Feature::floatValue() const {
  const u32 bits = static_cast<u32>(data);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

FeatureList::~FeatureList() {
  for (Feature& f : features) {
    std::free(const_cast<char*>(f.name));
    if (f.kind == FK_MSG) delete f.senders();
  }
}

Feature* FeatureList::append(FeatureKind kind, int type, const char* name, std::intptr_t data,
                             const eTypeInfo* typeInfo) {
  return new (features) Feature{kind, type, strdup(name), data, typeInfo};
}

namespace {

bool nameBefore(const Feature& a, const Feature& b) { return std::strcmp(a.name, b.name) < 0; }

// The run of entries named `name` in a name-sorted table.
std::span<Feature> runOf(const char* name, Feature* table, int count) {
  const Feature key{FK_PROP, 0, name, 0, nullptr};
  auto [first, last] = std::equal_range(table, table + count, key, nameBefore);
  return {first, last};
}

}  // namespace

// Stable, so that entries of one name keep their declaration order.
void FeatureList::resort() { std::stable_sort(features.begin(), features.end(), nameBefore); }

Feature* findFeature(const char* name, Feature* table, int count) {
  std::span<Feature> run = runOf(name, table, count);
  return run.empty() ? nullptr : run.data();
}

std::span<Feature> FeatureList::run(const char* name) { return runOf(name, features.table(), features.length()); }

Feature* FeatureList::findFeature(const char* name) { return ::findFeature(name, features.table(), features.length()); }

// Looks at every entry of the name: a name may be declared under several kinds.
Feature* FeatureList::findFeature(const char* name, FeatureKind kind) {
  for (Feature& f : run(name))
    if (f.kind == kind) return &f;
  return nullptr;
}

Feature* FeatureList::findFFeatureByTypeAndMask(const char* name, const eTypeInfo* argClass, u32 kindMask) {
  for (Feature& f : run(name)) {
    if (!(kindMask & featureMask(f.kind))) continue;
    if (f.typeInfo == argClass || (f.typeInfo && argClass && argClass->isSpecializationOf(f.typeInfo))) return &f;
  }
  return nullptr;
}

eString FeatureList::getFeaturePossibleArguments(const char* name, u32 kindMask) {
  eString text;
  for (const Feature& f : run(name)) {
    if (!(kindMask & featureMask(f.kind))) continue;
    const char* args = !f.typeInfo                                ? ""
                       : f.typeInfo == &eFloatTriple::_TypeInfo ? "float, float, float"
                       : f.typeInfo == &eFloatPair::_TypeInfo   ? "float, float"
                       : f.typeInfo == &eFloat::_TypeInfo       ? "float"
                                                                : f.typeInfo->getName();
    if (!text.isEmpty()) text += " or ";
    text += "(";
    text += args;
    text += ")";
  }
  return text;
}

void FeatureList::dumpProps(const char* owner) const {
  for (const Feature& f : features) {
    if (f.kind != FK_PROP) continue;
    const char* typeName = _TypeDescription[f.type];
    const int used = static_cast<int>(std::strlen(typeName) + 1 + std::strlen(owner));
    std::cout << std::string(used < 40 ? 40 - used : 0, ' ') << typeName << ' ' << owner << '.' << f.name << eendl;
  }
}

FeatureList* extractFeatures(const eTypeInfo* cls) {
  FeatureList* list = new FeatureList(cls);
  ExtractEnumMsg msg(list);
  if (eMsgHandler handler = cls->getHandler()) handler(nullptr, &msg);
  list->resort();
  return list;
}

// ---- What ExtractEnumMsg records ----

void ExtractEnumMsg::add(FeatureKind kind, int type, const char* name, std::intptr_t data,
                         const eTypeInfo* typeInfo) {
  for (const Feature& f : list->features)
    if (f.kind == kind && f.type == type && f.typeInfo == typeInfo && std::strcmp(f.name, name) == 0)
      errorf("Class %s has duplicated feature '%s %s'.\n", list->cls->getName(), _FeatureDesciption[kind], name);
  list->append(kind, type, name, data, typeInfo);
}

void ExtractEnumMsg::enumStatus(const char* name, const eTypeInfo* argClass) { add(FK_STATUS, T_BOOL, name, 0, argClass); }
void ExtractEnumMsg::enumMsg(const char* name, const eTypeInfo* argClass) { add(FK_MSG, T_VOID, name, 0, argClass); }
void ExtractEnumMsg::enumEvent(const char* name, const eTypeInfo* argClass) { add(FK_EVENT, T_VOID, name, 0, argClass); }
void ExtractEnumMsg::enumAutoBProp3(const char* name, int field, bool) { add(FK_PROP, T_BOOL, name, field, nullptr); }
void ExtractEnumMsg::enumAutoFProp3(const char* name, int field, float) { add(FK_PROP, T_FLOAT, name, field, nullptr); }
void ExtractEnumMsg::enumAutoIProp3(const char* name, int field, int) { add(FK_PROP, T_INT, name, field, nullptr); }
void ExtractEnumMsg::enumAutoSProp3(const char* name, int field, const char*) { add(FK_PROP, T_STR, name, field, nullptr); }
void ExtractEnumMsg::enumAutoNProp3(const char* name, int field, const eTypeInfo* nodeClass) {
  add(FK_PROP, T_NODE, name, field, nodeClass);
}
void ExtractEnumMsg::enumAutoGProp3(const char* name, int field, const eTypeInfo* gadgetClass) {
  add(FK_PROP, T_GADGET, name, field, gadgetClass);
}
void ExtractEnumMsg::enumIConst(const char* name, int value) { add(FK_CONST, T_INT, name, value, nullptr); }
void ExtractEnumMsg::enumFConst(const char* name, float value) {
  u32 bits;
  std::memcpy(&bits, &value, sizeof bits);
  add(FK_CONST, T_FLOAT, name, bits, nullptr);
}

void ExtractEnumMsg::enumSimpleProc(const char* name, NativeThunk fn, const eTypeInfo*, u32 signature) {
  if (signature >= kSimpleMemberLimit)
    errorf("'enumSimpleProc' cannot be used with more than 1 arg.\nUse 'enumStackProc'.");
  enumProc(name, fn, signature);
}

void ExtractEnumMsg::enumStackProc(const char* name, NativeThunk fn, const eTypeInfo*, u32 signature) {
  enumProc(name, fn, signature | kStackMember);
}

namespace {

// Every digit names a type a call can carry: the result may be void, a
// parameter may not; neither may be <error> or list.
bool isKnownSignature(u32 code) {
  code &= ~kStackMember;
  const u32 result = code % 25;
  if (result == T_ERROR || result == T_LIST) return false;
  for (code /= 25; code; code /= 25)
    if (code % 25 <= T_VOID || code % 25 == T_LIST) return false;
  return true;
}

}  // namespace

void ExtractEnumMsg::enumProc(const char* name, NativeThunk fn, u32 signature) {
  if (!isKnownSignature(signature))
    errorf("Class %s: native function '%s' has an unknown signature code %u.", list->cls->getName(), name,
           signature & ~kStackMember);
  const int index = indexOfNativeMemberFnct(name, fn, signature);
  add(FK_NATIVE_FNCT, static_cast<int>((signature & ~kStackMember) % 25), name, index, nullptr);
}
