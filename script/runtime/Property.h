// Property: a value that a state sets for a property of one of its gadgets
// (or, in the root with gadget index 4095, a misc property of the script).
// Entering the state pushes it into the gadget; leaving applies its parent,
// the setting of an enclosing state for the same gadget property, again.
//
// The value is a literal (bool, int, float), an index (string table, gadget,
// node reference), or, when field-bound, the index of the actor's field cell
// whose current value is used. The field offset says how the gadget hears it:
// a member's byte offset (from the gadget's feature enumeration), 0 for the
// "propChanged" message, 1 for not at all (the gadget reads it itself).
//
// Encoding word: bit 0 field-bound; bits 1-15 the name's string index;
// bit 16 written in the script (the compiler's duplicate check); bits 17-19
// the type; bits 20-31 the gadget index.
#pragma once
#include "foundation/eMsg.h"

class Actor;
class Gadget;
class Script;
class eNode;

enum PropertyType : int { PT_NONE, PT_BOOL, PT_FLOAT, PT_INT, PT_STRING, PT_GADGET, PT_NODE };

class Property : public eRefCounter {
 public:
  E_CLASS(Property)
  static int _InstanceCount;
  static constexpr u32 kFieldBound = 0x1;
  static constexpr u32 kExplicit = 0x10000;
  static constexpr int kUnsetKey = 0x7FFF;

  explicit Property(short keyIndex = kUnsetKey);
  Property(Property& other, eCloner& cloner);
  ~Property() override;
  eObject* clone(eCloner& cloner) override;

  void setBoolValue(bool v);
  void setIntValue(int v);
  void setFloatValue(float v);
  void setStringValue(int stringIndex) { setIndex(PT_STRING, stringIndex); }
  void setGadgetValue(int gadgetIndex) { setIndex(PT_GADGET, gadgetIndex); }
  void setNodeValue(int nodeIndex) { setIndex(PT_NODE, nodeIndex); }
  // Bound to the actor's field cell.
  void setField(PropertyType type, int cellIndex);
  void setParent(Property* p) { parent = p; }
  void setGadgetIdx(int g) { encoding = (encoding & 0x000FFFFFu) | static_cast<u32>(g & 0xFFF) << 20; }
  void setExplicit(bool on) { encoding = on ? encoding | kExplicit : encoding & ~kExplicit; }

  int getKeyIdx() const { return static_cast<int>((encoding >> 1) & 0x7FFF); }
  int getGadgetIdx() const { return static_cast<int>(encoding >> 20); }
  PropertyType getPropType() const { return static_cast<PropertyType>((encoding >> 17) & 7); }
  bool isFieldBound() const { return encoding & kFieldBound; }
  bool isExplicit() const { return encoding & kExplicit; }
  bool isMisc() const;
  Property* getParent() const { return parent; }

  bool getBoolValue(Actor* actor) const;
  int getIntValue(Actor* actor) const;
  float getFloatValue(Actor* actor) const;
  const eString& getStringValue(Actor* actor) const;
  const eString& getStringValue(const Script* script) const;
  Gadget* getGadgetValue(Actor* actor) const;
  eNode* getNodeValue(Actor* actor) const;
  Gadget* getOwner(Actor* actor) const;
  // The property's name in the script.
  const eString& getName(const Script* script) const;

  // Writes the value into the actor's gadget (by its field offset), or tells
  // it by "propChanged"; misc and undelivered properties do nothing.
  void updateData(Actor* actor);

  u32 value = 0;
  Property* parent = nullptr;  // not owned
  u32 encoding;
  int fieldOffset = -1;

 private:
  void setIndex(PropertyType type, int index);
  void setType(PropertyType type, bool fieldBound);
};

// Equal types, field offsets, gadgets and keys, and equal values (floats
// compared as floats).
bool equals(const Property* a, const Property* b);

// Tells a gadget that a property changed; built on the stack and sent from
// the property.
class ePropChangedMsg : public eMsg {
 public:
  E_CLASS(ePropChangedMsg)
  ePropChangedMsg() = default;  // the registry's: no name, property or actor
  ePropChangedMsg(const eString* propName, Property* prop, Actor* actor)
      : eMsg(eString("propChanged")), propName(propName), prop(prop), actor(actor) {}
  const eString* propName = nullptr;
  Property* prop = nullptr;
  Actor* actor = nullptr;
};

extern u32 Property_ClassID, ePropChangedMsg_ClassID;
