#include "script/compiler/PropertyPasses.h"

#include "script/runtime/Property.h"
#include "script/runtime/Script.h"

// ---- Completion ----

void completeProperties(Script* script, StrPoolHelper* strings) {
  PropertyCompleter completer(script, strings);
  script->traverse(completer);
}

void PropertyCompleter::action(State* s) {
  for (State* t = s; t; t = t->getInherited())
    for (const GadgetDesc& d : t->gadgetDecls) {
      PropertyCompleteEnumMsg msg(d.index, s, script, strings);
      if (eMsgHandler handler = d.type ? d.type->getHandler() : nullptr) handler(nullptr, &msg);
    }
  s->properties.resize(s->properties.length());
}

Property* PropertyCompleteEnumMsg::complete(const char* name, int field, PropertyType type) {
  const int key = script->findString(eString(name));
  if (field != 0 && key < 0) return nullptr;
  for (Property* p : state->properties)
    if (p->getGadgetIdx() == gadgetIndex && p->getKeyIdx() == key) return nullptr;
  FindPropDownwards below(state, gadgetIndex, key, type);
  if (key >= 0) state->traverse(below);
  if (field != 0 && !below.found) return nullptr;
  Property* p = new Property(static_cast<short>(strings->script->addString(eString(name))));
  p->setGadgetIdx(gadgetIndex);
  p->fieldOffset = field;
  p->setExplicit(false);
  return p;
}

void PropertyCompleteEnumMsg::enumAutoBProp3(const char* name, int field, bool def) {
  if (Property* p = complete(name, field, PT_BOOL)) {
    p->setBoolValue(def);
    state->addProp(p);
  }
}
void PropertyCompleteEnumMsg::enumAutoFProp3(const char* name, int field, float def) {
  if (Property* p = complete(name, field, PT_FLOAT)) {
    p->setFloatValue(def);
    state->addProp(p);
  }
}
void PropertyCompleteEnumMsg::enumAutoIProp3(const char* name, int field, int def) {
  if (Property* p = complete(name, field, PT_INT)) {
    p->setIntValue(def);
    state->addProp(p);
  }
}
void PropertyCompleteEnumMsg::enumAutoSProp3(const char* name, int field, const char* def) {
  if (Property* p = complete(name, field, PT_STRING)) {
    p->setStringValue(strings->script->addString(eString(def ? def : "")));
    state->addProp(p);
  }
}
void PropertyCompleteEnumMsg::enumAutoNProp3(const char* name, int field, const eTypeInfo*) {
  if (Property* p = complete(name, field, PT_NODE)) {
    p->setNodeValue(-1);
    state->addProp(p);
  }
}
void PropertyCompleteEnumMsg::enumAutoGProp3(const char* name, int field, const eTypeInfo*) {
  if (Property* p = complete(name, field, PT_GADGET)) {
    p->setGadgetValue(-1);
    state->addProp(p);
  }
}

void FindPropDownwards::action(State* s) {
  if (found || s == start) return;
  for (const Property* p : s->properties)
    if (p->getKeyIdx() == keyIndex && p->getGadgetIdx() == gadgetIndex && p->getPropType() == propType) {
      found = true;
      return;
    }
}

// ---- Linking ----

void linkProperties(Script* script) { PropertyLinker(script).recursiveLink(script); }

void PropertyLinker::recursiveLink(State* s) {
  State* owner = s->getOwner(script);
  for (Property* p : s->properties) p->setParent(owner ? findProp(p, owner) : nullptr);
  for (State* child : s->children) recursiveLink(child);
}

Property* PropertyLinker::findProp(Property* p, State* from) {
  for (State* s = from; s; s = s->getOwner(script))
    for (Property* q : s->properties)
      if (q->getGadgetIdx() == p->getGadgetIdx() && q->getKeyIdx() == p->getKeyIdx()) return q;
  return nullptr;
}

// ---- Optimising ----

void optimizeProperties(Script* script) {
  PropertyOptimizer optimizer;
  script->traverse(optimizer);
}

void PropertyOptimizer::action(State* s) {
  State* inherited = s->getInherited();
  if (!inherited) return;
  const int n = s->properties.length() < inherited->properties.length() ? s->properties.length()
                                                                         : inherited->properties.length();
  for (int i = 0; i < n; ++i)
    if (Property* p = s->properties[i]; !p->getParent()) recursiveCheckInstance(p, nullptr, s, i);
}

void PropertyOptimizer::recursiveCheckInstance(Property* p, Property* newParent, State* s, int i) {
  Property* q = s->getInherited()->properties[i];
  if (!equals(p, q)) {
    p->setParent(newParent);
    return;
  }
  const eRef<Property> keep(p);  // the sub-states are searched for it before it goes
  for (State* child : s->children) recursiveFindProperty(q, p, child);
  if (s->properties[i] != q) s->properties[i] = q;
}

void PropertyOptimizer::recursiveFindProperty(Property* inherited, Property* replaced, State* t) {
  for (int j = 0; j < t->properties.length(); ++j) {
    Property* r = t->properties[j];
    if (r->getParent() != replaced) continue;
    if (t->getInherited() && t->getInherited()->properties.length() > j)
      recursiveCheckInstance(r, inherited, t, j);
    else
      r->setParent(inherited);
    return;
  }
  for (State* child : t->children) recursiveFindProperty(inherited, replaced, child);
}
