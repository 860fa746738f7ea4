#include "script/runtime/Property.h"

#include <cstring>

#include "foundation/eCloner.h"
#include "script/runtime/Actor.h"

E_REGISTER(Property, eRefCounter, eTypeInfo::kNoUID);
E_REGISTER(ePropChangedMsg, eMsg, 0x44556677);

int Property::_InstanceCount = 0;

Property::Property(short keyIndex)
    : encoding(static_cast<u32>(keyIndex & 0x7FFF) << 1 | kExplicit | static_cast<u32>(Script::kMiscGadget) << 20) {
  ++_InstanceCount;
}

Property::Property(Property& other, eCloner& cloner)
    : eRefCounter(other, cloner),
      value(other.value),
      parent(cloner.clone(other.parent)),
      encoding(other.encoding),
      fieldOffset(other.fieldOffset) {
  ++_InstanceCount;
}

Property::~Property() { --_InstanceCount; }

eObject* Property::clone(eCloner& cloner) { return new Property(*this, cloner); }

void Property::setType(PropertyType type, bool fieldBound) {
  encoding = (encoding & ~(7u << 17 | kFieldBound)) | static_cast<u32>(type) << 17 | (fieldBound ? kFieldBound : 0);
}

void Property::setBoolValue(bool v) {
  value = v ? 1 : 0;
  setType(PT_BOOL, false);
}
void Property::setIntValue(int v) {
  value = static_cast<u32>(v);
  setType(PT_INT, false);
}
void Property::setFloatValue(float v) {
  std::memcpy(&value, &v, sizeof value);
  setType(PT_FLOAT, false);
}
void Property::setIndex(PropertyType type, int index) {
  value = static_cast<u32>(index);
  setType(type, isFieldBound());
}
void Property::setField(PropertyType type, int cellIndex) {
  value = static_cast<u32>(cellIndex);
  setType(type, true);
}

bool Property::isMisc() const { return getGadgetIdx() == Script::kMiscGadget; }

// ---- Reading ----

bool Property::getBoolValue(Actor* actor) const {
  const u32 v = isFieldBound() ? static_cast<u32>(actor->cells[static_cast<int>(value)].i) : value;
  return (v & 0xFF) != 0;
}
int Property::getIntValue(Actor* actor) const {
  return isFieldBound() ? actor->cells[static_cast<int>(value)].i : static_cast<int>(value);
}
float Property::getFloatValue(Actor* actor) const {
  if (isFieldBound()) return actor->cells[static_cast<int>(value)].f;
  float f;
  std::memcpy(&f, &value, sizeof f);
  return f;
}
const eString& Property::getStringValue(Actor* actor) const {
  return isFieldBound() ? actor->cells[static_cast<int>(value)].str() : getStringValue(actor->script);
}
const eString& Property::getStringValue(const Script* script) const { return script->strings[static_cast<int>(value)]; }
Gadget* Property::getGadgetValue(Actor* actor) const {
  const int i = static_cast<int>(value);
  return i < 0 ? nullptr : actor->gadgets[i].get();
}
eNode* Property::getNodeValue(Actor* actor) const {
  const int i = static_cast<int>(value);
  return i < 0 ? nullptr : actor->nodeRefs[i];
}
Gadget* Property::getOwner(Actor* actor) const { return actor->gadgets[getGadgetIdx()]; }
const eString& Property::getName(const Script* script) const { return script->strings[getKeyIdx()]; }

// ---- Applying ----

void Property::updateData(Actor* actor) {
  if (isMisc() || fieldOffset == 1) return;
  Gadget* g = getOwner(actor);
  if (!g) return;
  if (fieldOffset == 0) {
    ePropChangedMsg msg(&getName(actor->script), this, actor);
    send(g, &msg);
    return;
  }
  char* at = reinterpret_cast<char*>(g) + fieldOffset;
  switch (getPropType()) {
    case PT_NONE: break;
    case PT_BOOL: *reinterpret_cast<bool*>(at) = getBoolValue(actor); break;
    case PT_FLOAT: *reinterpret_cast<float*>(at) = getFloatValue(actor); break;
    case PT_INT: *reinterpret_cast<int*>(at) = getIntValue(actor); break;
    case PT_STRING: *reinterpret_cast<eString*>(at) = getStringValue(actor); break;
    case PT_GADGET: *reinterpret_cast<Gadget**>(at) = getGadgetValue(actor); break;
    case PT_NODE: *reinterpret_cast<eNode**>(at) = getNodeValue(actor); break;
  }
}

bool equals(const Property* a, const Property* b) {
  if (a->getPropType() != b->getPropType() || a->fieldOffset != b->fieldOffset ||
      a->getGadgetIdx() != b->getGadgetIdx() || a->getKeyIdx() != b->getKeyIdx())
    return false;
  switch (a->getPropType()) {
    case PT_NONE: return true;
    case PT_BOOL: return (a->value & 0xFF) == (b->value & 0xFF);
    case PT_FLOAT: {
      float x, y;
      std::memcpy(&x, &a->value, sizeof x);
      std::memcpy(&y, &b->value, sizeof y);
      return x == y;
    }
    default: return a->value == b->value;
  }
}
