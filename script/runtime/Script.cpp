#include "script/runtime/Script.h"

#include <cstring>

#include "foundation/eCRC.h"
#include "foundation/eCloner.h"
#include "script/runtime/ExtType.h"
#include "script/runtime/Actor.h"
#include "script/runtime/Fnct.h"
#include "script/runtime/NotifyComponentsAction.h"
#include "script/runtime/Property.h"

E_REGISTER(Script, State, 0x5082120);

int Script::_InstanceCount = 0;

int FieldDesc::basicType() const { return type ? type->_type : T_VOID; }
int FieldDesc::width() const { return typeWidth(basicType()); }

Script::Script() {
  ++_InstanceCount;
  ownerIndex = -1;
  depth = 0;
  strings.add(eString("disable"));
  strings.add(eString("enable"));
}

Script::Script(Script& other, eCloner& cloner)
    : State(other, cloner),
      gadgetCount(other.gadgetCount),
      nodeRefCount(other.nodeRefCount),
      strings(other.strings),
      fields(other.fields),
      initialCells(other.initialCells),
      cellCount(other.cellCount),
      modelNodeRefs(other.modelNodeRefs),
      signalHandlers(other.signalHandlers),
      signalSources(other.signalSources),
      sourceName(other.sourceName),
      nodePaths(other.nodePaths),
      parent(&other),
      functions(other.functions),
      strCells(other.strCells) {
  ++_InstanceCount;
  states.grow(other.states.length());
  for (State* s : other.states) states.add(cloner.clone(s));
}

Script::~Script() { --_InstanceCount; }

eObject* Script::clone(eCloner& cloner) { return new Script(*this, cloner); }

// ---- Building ----

void Script::registerState(State* s) {
  s->index = static_cast<s16>(states.length());
  states.add(s);
}

int Script::findString(const eString& s) const { return strings.find(s); }

int Script::addString(const eString& s) {
  const int i = findString(s);
  if (i >= 0) return i;
  strings.add(s);
  return strings.length() - 1;
}

void Script::addField(const char* fieldName, ExtType* type, u16 fieldModifiers, u16 stateIndex) {
  const int nameIndex = addString(eString(fieldName));
  FieldDesc f{static_cast<u32>(nameIndex) << 16 | static_cast<u32>(cellCount & 0xFFFF),
              static_cast<u32>(fieldModifiers) << 16 | static_cast<u32>(stateIndex) << 1, type};
  const int width = f.width();
  for (int i = 0; i < width; ++i) {
    initialCells.add(0);
    strCells.add(i == 0 && f.basicType() == T_STR);
  }
  cellCount += width;
  fields.add(f);
}

int Script::addSignalSource(const eString& s) {
  const int i = findSignalSource(s);
  if (i >= 0) return i;
  signalSources.add(s);
  return signalSources.length() - 1;
}

int Script::findSignalSource(const eString& s) const { return signalSources.find(s); }

// ---- Running one actor ----

void Script::begin(Actor* actor) {
  NotifyComponentsAction notify(actor, NotifyComponentsAction::kBegin);
  traverse(notify);
  const int n = signalHandlers.length();
  actor->signalReceivers.grow(n);
  for (int i = 0; i < n; ++i) {
    SignalReceiver* r = new (actor->signalReceivers) SignalReceiver;
    r->link(signalHandlers[i], i, actor);
  }
}

void Script::launch(Actor* actor) {
  NotifyComponentsAction notify(actor, NotifyComponentsAction::kLaunch);
  traverse(notify);
  enter(nullptr, actor);
}

void Script::restart(Actor* actor) {
  NotifyComponentsAction notify(actor, NotifyComponentsAction::kRestart);
  traverse(notify);
}

void Script::end(Actor* actor) {
  NotifyComponentsAction notify(actor, NotifyComponentsAction::kEnd);
  traverse(notify);
  if (!actor->signalReceivers.isEmpty()) unlinkSignalListener(actor);
  actor->signalReceivers.empty();
  actor->signalMulticasters.empty();
}

bool Script::update(Actor* actor) {
  if (actor->runsFullUpdate()) return State::update(actor);
  updateStateOnSimulatedGadgets(actor, this);
  return false;
}

// ---- Looking up ----

int Script::findField(const char* fieldName, int length) const {
  for (int i = 0; i < fields.length(); ++i) {
    const FieldDesc& f = fields[i];
    if (f.stateIndex() != 0) continue;
    const eString& n = strings[f.nameIndex()];
    if (n.length() == length && std::memcmp(*n, fieldName, static_cast<size_t>(length)) == 0) return i;
  }
  return -1;
}

Property* Script::findMiscProp(const char* prop) {
  for (Property* p : properties)
    if (p->isMisc() && p->getName(this) == prop) return p;
  return nullptr;
}

bool Script::getMiscBoolProp(const char* prop, bool def) {
  const Property* p = findMiscProp(prop);
  return p ? (p->value & 0xFF) != 0 : def;
}
int Script::getMiscIntProp(const char* prop, int def) {
  const Property* p = findMiscProp(prop);
  return p ? static_cast<int>(p->value) : def;
}
float Script::getMiscFloatProp(const char* prop, float def) {
  const Property* p = findMiscProp(prop);
  if (!p) return def;
  float f;
  std::memcpy(&f, &p->value, sizeof f);
  return f;
}
const char* Script::getMiscTextProp(const char* prop, const char* def) {
  const Property* p = findMiscProp(prop);
  return p ? *p->getStringValue(this) : def;
}
eString Script::getMiscStringProp(const char* prop, const eString& def) {
  const Property* p = findMiscProp(prop);
  return p ? p->getStringValue(this) : def;
}

bool Script::isKindOf(const char* className) const {
  for (const Script* s = this; s; s = s->parent)
    if (s->name == className) return true;
  return false;
}

bool Script::isKindOf(const Script* other) const {
  for (const Script* s = this; s; s = s->parent)
    if (s == other) return true;
  return false;
}

bool Script::checkIfActivePathIsTerminal(Actor* actor) const {
  for (int d = 0; d < actor->pathLength; ++d)
    if (actor->activePath[d] && (actor->activePath[d]->modifiers & kModTerminal)) return true;
  return false;
}

int Script::findModelNodeRef(const eString& refName) const {
  for (int i = 0; i < modelNodeRefs.length(); ++i)
    if (modelNodeRefs[i].name == refName) return i;
  return -1;
}

bool Script::computeSaveGameCrc(unsigned int* crc) const {
  bool any = false;
  for (const FieldDesc& f : fields) {
    if (!f.has(kModPersistent)) continue;
    crcNext(crc, static_cast<unsigned int>(f.basicType()));
    crcNext(crc, strings[f.nameIndex()]);
    any = true;
  }
  return any;
}

eString getFullInheritancePath(const Script* s) {
  if (!s) return eString("<none>");
  eString path = s->name;
  for (const Script* p = s->parent; p; p = p->parent) path += eString(" extends ") + p->name;
  return path;
}

eString Script::getFullInheritancePath() const { return ::getFullInheritancePath(this); }
