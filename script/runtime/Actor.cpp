#include "script/runtime/Actor.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "engine/render/eDrawContext.h"
#include "engine/render/eObserver.h"
#include "engine/scene/collision/eIsectAction.h"
#include "engine/scene/collision/eZone.h"
#include "engine/scene/eTraverseAction.h"
#include "foundation/console.h"
#include "foundation/eArchive.h"
#include "foundation/eCRC.h"
#include "foundation/eEventSys.h"
#include "foundation/errors.h"
#include "script/runtime/ExtType.h"
#include "script/runtime/CompilerLink.h"
#include "script/runtime/Fnct.h"
#include "script/runtime/GameLink.h"
#include "script/runtime/NotifyComponentsAction.h"
#include "script/runtime/gadgets/eCollision.h"
#include "sdk/host/options.h"

E_REGISTER(Actor, ePivot, 0x7ea0000);

int Actor::_InstanceCount = 0;
bool Actor::_IsDumpSubtreeEnabled = true;
bool Actor::_IsDumpScriptEnabled = false;
bool Actor_NoXRefs = false;
constinit eArray<Actor*> theActors;

namespace {
constinit ActorNetLink installedActorNetLink{};
constinit ActorDumpLink installedActorDumpLink{};
}  // namespace

const ActorNetLink& actorNetLink() { return installedActorNetLink; }
void setActorNetLink(const ActorNetLink& link) { installedActorNetLink = link; }
const ActorDumpLink& actorDumpLink() { return installedActorDumpLink; }
void setActorDumpLink(const ActorDumpLink& link) { installedActorDumpLink = link; }

namespace {

constexpr int kMessageTextLimit = 255;

// A text quoted in a message, cut to a bounded length.
eString bounded(const char* text) {
  const int n = static_cast<int>(std::strlen(text));
  if (n <= kMessageTextLimit) return eString(text);
  eString cut;
  cut.create(text, kMessageTextLimit - 3);
  return cut + "...";
}

// Cells that hold an address: meaningless in another run.
bool holdsAddress(int type) {
  return type == T_GADGET || type == T_NODE || type == T_ACTOR || type == T_OBJECT || type == T_STR ||
         type == T_WSTR || type == T_REF;
}

}  // namespace

// ---- Construction ----

Actor::Actor() { ++_InstanceCount; }

Actor::Actor(Actor& source, eCloner& cloner)
    : ePivot(source, cloner),
      script(source.script),
      scriptName(source.scriptName),
      attackMultiplier(source.attackMultiplier) {
  ++_InstanceCount;
  gadgets.grow(source.gadgets.length());
  for (Gadget* g : source.gadgets) gadgets.add(cloner.clone(g));
  for (int i = 0; i < source.nodeRefs.length(); ++i) nodeRefs.add(nullptr);
  // Only now is this an actor: the model proxy among the children copied
  // above made the cache's copy while this one was still a group.
  if (source.modelCache) modelCache = scriptModelLink().cloneCache(source.modelCache, cloner, this);
}

Actor::~Actor() {
  mkRef();  // script code run by end may take and drop references to this actor
  end();
  dropAfterBlocks();
  --_InstanceCount;
}

eObject* Actor::clone(eCloner& cloner) {
  Actor* copy = new Actor(*this, cloner);
  copy->flags &= ~kBegun;
  return copy;
}

// ---- Fields ----

eRef<eNode> Actor::load(const char* name) { return scriptCompilerLink().loadActor(name); }

void Actor::reloadScript() {
  if (scriptName.isEmpty()) return;
  eRef<Script> s = scriptCompilerLink().loadScript(*scriptName);
  if (!s) return;  // no compiler: the actor keeps its script
  setScript(s);
  setFlags(kBegun, false);
}

void Actor::putStrCell(int cell, const eString& s) {
  const eString value(s);  // s may be this very cell's string
  if (cells[cell].s) reinterpret_cast<eString*>(&cells[cell])->~eString();
  new (&cells[cell]) eString(value);  // the cell's own reference
}

void Actor::releaseStrCells() {
  for (int i = 0; i < cells.length(); ++i)
    if (script && script->isStrCell(i) && cells[i].s) {
      reinterpret_cast<eString*>(&cells[i])->~eString();
      cells[i] = Cell{};
    }
}

void Actor::setupFields(bool all) {
  for (const FieldDesc& f : script->fields) {
    if (!all && f.has(kModSession)) continue;
    const int first = f.firstCell();
    if (f.basicType() == T_STR) {
      putStrCell(first, script->strings[script->initialCells[first]]);
      continue;
    }
    for (int k = 0; k < f.width(); ++k) cells[first + k] = Cell::ofInt(script->initialCells[first + k]);
  }
}

void Actor::resetActivePathAndStacks() {
  for (State*& s : activePath) s = nullptr;
  pathLength = 0;
  resetStacks();
}

// ---- Node lifecycle ----

void Actor::begin() {
  ePivot::begin();
  owner = nullptr;
  if (!script) reloadScript();
  if (!script || hasFlags(kBegun)) return;
  flags |= kBegun;
  setupCollision();
  theActors.add(this);
  cells.resize(script->cellCount);
  for (int i = 0; i < script->cellCount; ++i) cells.add(Cell{});
  setupFields(true);
  parseEditables(true);
  resetActivePathAndStacks();
  script->begin(this);
}

void Actor::restart(eAnimate* anim) {
  for (SignalReceiver& r : signalReceivers) r.received = 0;
  if (!(script && isTerminal())) {
    flags |= kVisible | kAwake;
    setDegradationDist(0.0f);
    ePivot::restart(anim);
    if (script) {
      setupFields(false);
      parseEditables(false);
      resetActivePathAndStacks();
      script->restart(this);
    }
  }
  owner = nullptr;
  setOwnerTag(-1);
}

void Actor::launch() {
  if (isTerminal() || !script) return;
  script->launch(this);
  if ((script->modifiers & kModPersistent) || script->checkIfActivePathIsTerminal(this)) terminalize();
}

void Actor::postRestart() {
  if (!script || isTerminal()) return;
  if (Fnct* f = getStdFnOrFnct(script, script, Fnct::kFirstSlot + 1)) script->executeCode(f, this, false);
}

void calli(Actor* actor, int slot, int argument) {
  Script* script = actor->script;
  if (!script) return;
  Fnct* f = getStdFnOrFnct(script, script, Fnct::kFirstSlot + slot);
  if (!f) return;
  *actor->stackTop++ = Cell::ofInt(argument);
  script->executeCode(f, actor, false);
  --actor->stackTop;
}

void Actor::end() {
  ePivot::end();
  if (script && hasFlags(kBegun)) {
    flags &= ~kBegun;
    resetActivePathAndStacks();
    script->end(this);
    releaseStrCells();
    cells.empty();
    collisions.empty();
    theActors.removeOrdered(this);
    if (theActors.isEmpty()) theActors.empty();
  }
  pathLength = 0;
  owner = nullptr;
  listeners.empty();
  dropAfterBlocks();
  madeObjects.empty();
}

void Actor::dropAfterBlocks() {
  if (!afterBlocksQueued) return;
  if (eEventSys* events = eEventSys::current()) events->cancel(this);
  afterBlocksQueued = false;
}

void Actor::setupCollision() {
  const float radius = script->getMiscFloatProp("cylinder.radius", -1.0f);
  const float height = script->getMiscFloatProp("cylinder.height", -1.0f);
  const float sphere = script->getMiscFloatProp("sphere.radius", -1.0f);
  const ePoint3 box(script->getMiscFloatProp("box.x", -1.0f), script->getMiscFloatProp("box.y", -1.0f),
                    script->getMiscFloatProp("box.z", -1.0f));
  ePoint3 half(0.0f, 0.0f, 0.0f);
  if (radius > 0.0f && height > 0.0f)
    half = ePoint3(2.5f * radius, 2.5f * radius, 2.0f * height);
  else if (sphere > 0.0f)
    half = ePoint3(1.5f * sphere, 1.5f * sphere, 1.5f * sphere);
  else if (box.x > 0.0f && box.y > 0.0f && box.z > 0.0f)
    half = box * 0.5f;
  if (half.x > 0.0f) {
    const ePoint3 p = getWorldSRP().position;
    new eALBox(this, eBox3(p - half, p + half));
  }
  // The actor's own box alone stands for it in the broadphase.
  if (getALBox()) removeALBoxes(this, true);
}

void Actor::updatePivot(float dt) {
  if (modelCache) scriptModelLink().updateSoundEmiter(modelCache, dt);
  if (!script) return;
  script->update(this);
  if (!runsFullUpdate() || !isStateCodePending()) return;
  ShiftInfo2 info;
  int r;
  if (frameTop == frames) {
    State* inner = innermostState();
    if (!inner) return;  // not launched yet
    r = Fnct::exec(info, inner->getStateFn(), this, inner, false);
  } else {
    r = Fnct::exec(info, nullptr, this, nullptr, true);
  }
  if (r == kExecYielded || r == kExecAbandoned) return;
  if (r >= 0) {
    if (State* inner = innermostState()) State::shift(inner, info, this);
    return;
  }
  actorFlags &= ~kStateCodePending;
}

void Actor::commitPivot() {
  if (!script) {
    ePivot::commitPivot();
    return;
  }
  if ((script->modifiers & kModPersistent) || isTerminal()) return;
  if (script->checkIfActivePathIsTerminal(this)) terminalize();
}

int Actor::isect(eIsectAction& action) { return action.isectActor(this); }

int Actor::isectCollisions(eIsectAction& action) {
  for (eCollision* c : collisions)
    if (c->isActive() && (c->heroResponse || action.testAllCollisionGadgets))
      if (const int r = c->isect(action); r == eIsectAction::kHit || r == eIsectAction::kStop) return r;
  return eIsectAction::kGoOn;
}

u32 Actor::getChildrenCollisionFlags() {
  if (collisions.isEmpty()) return ePivot::getChildrenCollisionFlags();
  return noCollisionFlags == kNoCollision ? 0 : noCollisionFlags;
}

// ---- Distance fade ----

namespace {

constexpr float kFadeLength = 512.0f;
constexpr u32 kBothPasses = eNode::kDrawPass1 | eNode::kDrawPass2;

// Draws with the pass requirement widened from the current pass to any node
// drawn in pass 1 or 2, so that opaque parts fade with the rest.
template <class Draw>
void drawWidened(eDrawContext* dc, Draw draw) {
  const u32 saved = dc->drawPassMask;
  dc->drawPassMask = (saved & ~kBothPasses) | eNode::kDrawAnyPass;
  draw();
  dc->drawPassMask = saved;
}

}  // namespace

void Actor::notifyChildDrawPassChanged() {
  if (degradationDist == 0.0f)
    ePivot::notifyChildDrawPassChanged();
  else
    setDrawPassMask(computeChildrenDrawPassSum() | kBothPasses);
}

void Actor::outerDraw(eDrawContext* dc) {
  const float d = degradationDist;
  if (d > 0.0f) {
    const ePoint3 eye = dc->observer ? dc->observer->getLocalSRP().position : ePoint3(0, 0, 0);
    const float dist = (eye - getWorldSRP().position).length();
    if (dist <= d) {
      setAlpha(1.0f);
      ePivot::outerDraw(dc);
    } else if ((dc->drawPassMask & kDrawPass2) && dist < d + kFadeLength) {
      setAlpha((d + kFadeLength - dist) / kFadeLength);
      drawWidened(dc, [&] { ePivot::outerDraw(dc); });
    }
    return;
  }
  if (d == -1.0f && getAlpha() < 1.0f) {
    drawWidened(dc, [&] { ePivot::outerDraw(dc); });
    return;
  }
  ePivot::outerDraw(dc);
}

void Actor::innerDraw(eDrawContext* dc) {
  if (degradationDist != 0.0f && !(dc->drawPassMask & kBothPasses)) {
    dc->setInvertCullFaceSign(true);
    ePivot::innerDraw(dc);
    dc->setInvertCullFaceSign(false);
  }
  ePivot::innerDraw(dc);
}

// ---- Listing ----

void Actor::dump(std::ostream& os, int indent) {
  const eString pad(' ', indent);
  os << pad << "& Actor[" << getType()->getName() << "]: " << name << ", script: " << scriptName << '\n';
  if (_IsDumpSubtreeEnabled) {
    ePivot::dump(os, indent);
    player.dumpState(std::clog);
  } else {
    os << pad << "   ---- dump subtree is disabled ----  " << '\n';
  }
  if (!script) {
    os << pad << eString(' ', 10) << "empty actor, no namespace, no states." << '\n';
    return;
  }
  if (!_IsDumpScriptEnabled) {
    os << "   ---- dump script is disabled ----  " << '\n';
    return;
  }
  os << pad << "  activePath( " << pathLength << " item(s) ): ";
  for (int i = 0; i < pathLength; ++i) os << (i ? "::" : "") << (activePath[i] ? activePath[i]->name : eString("-"));
  if (pathLength == 0) os << "activePath is empty.";
  os << '\n';
  for (Script* s = script; s; s = s->parent) {
    if (s != script) os << "--- super ---" << '\n';
    actorDumpLink().dumpScript(this, s, os, indent);
  }
}

// ---- Script installation ----

void Actor::setScript(Script* s) {
  dropAfterBlocks();
  listeners.empty();
  collisions.empty();  // they were the old gadgets
  gadgets.empty();
  nodeRefs.empty();
  if (s != script && !cells.isEmpty()) {
    // Field cells laid out for another script would be read with the new
    // layout: they go, and a begun actor gets the new script's at once.
    releaseStrCells();
    cells.empty();
    if (s && hasFlags(kBegun)) {
      script = s;
      cells.resize(s->cellCount);
      for (int i = 0; i < s->cellCount; ++i) cells.add(Cell{});
      setupFields(true);
    }
  }
  script = s;
  if (!s) return;
  gadgets.resize(s->gadgetCount);
  for (int i = 0; i < s->gadgetCount; ++i) gadgets.add(nullptr);
  CreateGadgetsAction create(gadgets);
  s->traverse(create);
  nodeRefs.resize(s->nodeRefCount);
  for (int i = 0; i < s->nodeRefCount; ++i) nodeRefs.add(nullptr);
}

eString Actor::getSimplifiedScriptName(bool stripEditables) const {
  eString n = scriptName;
  if (n.startsWith("?")) {
    const int lf = n.findChar('\n', 0);
    if (lf > 0) n = n.left(lf);
  } else if (stripEditables) {
    const int q = n.findChar('?', 0);
    if (q >= 0) n = n.left(q);
  }
  return n;
}

eString Actor::getScriptNameForMessages() const { return bounded(*getSimplifiedScriptName(false)); }

namespace {

const char* skipBlanks(const char* p) {
  while (isWhiteSpace(*p)) ++p;
  return p;
}

template <class... A>
void editablesWarning(const char* format, A... args) {
  dcolorRed();
  std::printf(format, args...);
  dcolorNormal();
  std::fflush(stdout);
}

}  // namespace

void Actor::parseEditables(bool all) {
  if (!script) return;
  const char* s = *scriptName;
  if (*s == '?') ++s;
  const char* text = std::strchr(s, '?');
  if (!text) return;
  const eString quoted = bounded(text);
  for (const char* p = text + 1;;) {
    p = skipBlanks(p);
    if (!*p) return;
    if (!std::isalpha(static_cast<unsigned char>(*p)) && *p != '_')
      errorf("parseEditables: field name expected at '%s' (while parsing string '%s')", *bounded(p), *quoted);
    const char* name = p;
    while (std::isalnum(static_cast<unsigned char>(*p)) || *p == '_') ++p;
    const int nameLength = static_cast<int>(p - name);
    eString fieldName;
    fieldName.create(name, nameLength);
    const int fi = script->findField(name, nameLength);
    if (fi < 0) {
      editablesWarning("WARNING: parseEditables: field '%s' not found (%s / %s).\n", *fieldName, *getFullName(),
                       *getScriptNameForMessages());
      p = std::strchr(p, '&');
      if (!p) return;
      ++p;
      continue;
    }
    p = skipBlanks(p);
    if (*p != '=')
      errorf("parseEditables: field/value Separator '%c' expected at '%s' (while parsing string '%s')", '=',
             *bounded(p), *quoted);
    p = skipBlanks(p + 1);
    const char* v = p;
    if (*p == '-') ++p;
    while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
    const bool dot = *p == '.';
    if (dot)
      for (++p; std::isdigit(static_cast<unsigned char>(*p));) ++p;
    eString value;
    value.create(v, static_cast<int>(p - v));

    const FieldDesc& f = script->fields[fi];
    const int type = f.basicType();
    const char* typeName = _TypeDescription[type];
    if (f.has(kModSession) && !all) {
      // Session fields keep the value of their begin.
    } else if (!f.has(kModEditable)) {
      editablesWarning("WARNING: parseEditables: field '%s %s' is not editable'd.\n", typeName, *fieldName);
    } else {
      Cell& cell = cells[f.firstCell()];
      const int n = std::atoi(*value);
      if (type == T_FLOAT)
        cell = Cell::ofFloat(static_cast<float>(std::atof(*value)));
      else if (type == T_INT && !dot)
        cell = Cell::ofInt(n);
      else if (type == T_SHORT && !dot)
        cell = Cell::ofInt(static_cast<s16>(n));
      else if (type == T_BYTE && !dot)
        cell = Cell::ofInt(static_cast<s8>(n));
      else if (type == T_BOOL && (value == "0" || value == "1"))
        cell = Cell::ofInt(value == "1" ? 1 : 0);
      else
        editablesWarning("WARNING: parseEditables: value does not match field '%s %s' (fl=%i, at '%s').\n", typeName,
                         *fieldName, dot ? 1 : 0, *value);
    }
    p = skipBlanks(p);
    if (!*p) return;
    if (*p != '&')
      errorf("parseEditables: next field '%c' separator expected at '%s' (while parsing string '%s')", '&',
             *bounded(p), *quoted);
    ++p;
  }
}

// ---- Queries ----

bool Actor::isKindOf(const char* className) const { return script && script->isKindOf(className); }
bool Actor::isKindOf(const Script* s) const { return script && script->isKindOf(s); }
bool Actor::isReplicable() const { return !script || (script->modifiers & kModSimulated); }
bool Actor::isNotSimulated() const { return script && !(script->modifiers & kModSimulated); }

bool Actor::runsFullUpdate() const {
  if (actorNetLink().localPlayerActor() == this) return true;
  if (script && (script->modifiers & kModSimulated)) return true;
  return !actorNetLink().isMPClient();
}

bool Actor::isInState(const char* path) const {
  if (!script || pathLength < 2) return false;
  const char* p = path;
  for (int i = 1; i < pathLength && activePath[i]; ++i) {
    const eString& n = activePath[i]->name;
    if (std::strncmp(p, *n, static_cast<size_t>(n.length())) != 0) return false;
    p += n.length();
    if (!*p) return true;
    if (p[0] != ':' || p[1] != ':') return false;
    p += 2;
  }
  return false;
}

namespace {

class FindGadgetAction : public StateAction {
 public:
  FindGadgetAction(Actor* actor, const eTypeInfo* type) : actor(actor), type(type) {}
  void action(State* s) override {
    for (State* t = s; t && !found; t = t->inherited)
      for (const GadgetDesc& d : t->gadgetDecls)
        if (Gadget* g = actor->gadgets[d.index]; g && g->instanceOf(type)) {
          found = g;
          break;
        }
  }
  Actor* actor;
  const eTypeInfo* type;
  Gadget* found = nullptr;
};

class SendToGadgetsAction : public StateAction {
 public:
  SendToGadgetsAction(Actor* actor, eMsg* msg) : actor(actor), msg(msg) {}
  void action(State* s) override {
    for (State* t = s; t; t = t->getInherited())
      for (const GadgetDesc& d : t->gadgetDecls)
        if (Gadget* g = actor->gadgets[d.index]) actor->send(g, msg);
  }
  Actor* actor;
  eMsg* msg;
};

}  // namespace

void Actor::sendToGadgets(eMsg* msg) {
  if (!script) return;
  SendToGadgetsAction send(this, msg);
  script->traverse(send);
}

Gadget* Actor::findGadget(const eTypeInfo* type) {
  if (!script) return nullptr;
  FindGadgetAction find(this, type);
  script->traverse(find);
  return find.found;
}

void Actor::setDegradationDist(float d) {
  degradationDist = d;
  notifyChildDrawPassChanged();
}

void Actor::addListener(eObject* object, ListenerFn callback, const char* messageName, const eTypeInfo* paramClass) {
  listeners.add({messageName, object, callback, paramClass});
}

bool ListenerEntry::canConsume(const eMsg* msg) const {
  if (!name) return true;
  if (!msg->equals(name)) return false;
  if (msg->instanceOf(&eRefMsg::_TypeInfo)) {
    const eRefCounter* param = static_cast<const eRefMsg*>(msg)->getParam();
    return paramClass && (!param || param->instanceOf(paramClass));
  }
  return !paramClass;
}

// ---- Signals ----

void Actor::raiseSignal(int source) {
  if (source >= signalMulticasters.length()) return;
  // A handler's block may end actors, and so change the lists: each entry is
  // taken from a copy only while the live list still holds it.
  const eArray<SignalMcaster::Entry> entries = signalMulticasters[source].entries;
  for (const SignalMcaster::Entry& e : entries)
    if (source < signalMulticasters.length() && signalMulticasters[source].entries.find(e) >= 0)
      e.actor->handleSignal(e.handlerIndex);
}

void Actor::handleSignal(int handler) {
  SignalReceiver& r = signalReceivers[handler];
  ++r.received;
  const SignalHandler& h = script->signalHandlers[handler];
  std::cout << "handleSignal '" << h.signal << "': " << getFullName() << "/" << handler << ": " << r.received
            << " of " << r.needed << eendl;
  if (r.received == r.needed) {
    r.received = 0;
    h.spawn(this);
  }
}

// ---- Save game ----

unsigned int Actor::computeSaveGameCrc(unsigned int crc) const {
  if (script && script->computeSaveGameCrc(&crc)) {
    crcNext(&crc, name);
    crcNext(&crc, scriptName);
  }
  return crc;
}

int Actor::copyFieldsToSaveGame(unsigned int* buffer, int position, int limit) const {
  if (!script) return position;
  for (const FieldDesc& f : script->fields) {
    if (!f.has(kModPersistent)) continue;
    const int w = f.width();
    if (position + w > limit)
      errorf("copyFieldsToSaveGame buffer overrun...\nptr=%i, width=%i, E_MAX_PERSISTENT_CELLS=%i.", position, w,
             limit);
    const bool address = holdsAddress(f.basicType());
    for (int k = 0; k < w; ++k)
      buffer[position + k] = address ? 0u : static_cast<unsigned int>(cells[f.firstCell() + k].i);
    position += w;
  }
  return position;
}

int Actor::copySaveGameToFields(const unsigned int* buffer, int position, int limit) {
  if (!script) return position;
  for (const FieldDesc& f : script->fields) {
    if (!f.has(kModPersistent)) continue;
    const int w = f.width();
    if (position + w > limit)
      errorf("copySaveGameToFields buffer overrun\nptr=%i, width=%i, E_MAX_PERSISTENT_CELLS=%i.", position, w, limit);
    if (!holdsAddress(f.basicType()))
      for (int k = 0; k < w; ++k) cells[f.firstCell() + k] = Cell::ofInt(static_cast<s32>(buffer[position + k]));
    position += w;
  }
  return position;
}

// ---- Archive ----

void Actor::serialize(eArchive& ar) {
  if (ar.isStateOnly()) {
    ar << local.position << local.rotation;
    u32 n = 0;
    ar << n;
    if (ar.isLoading()) {
      ar.checkCount(n, 4);
      for (u32 i = 0; i < n; ++i) {
        eString skipped;
        ar << skipped;
      }
      dirtySphBound();
    }
    ar << scriptName;
    return;
  }
  ePivot::serialize(ar);
  if (ar.isLoading()) {
    ar << script;
  } else {
    eRef<Script> none;  // a script is rebuilt from its name
    ar << none;
  }
  ar << scriptName;
  transferCount(ar, nodeRefs, 4);
  for (eNode*& node : nodeRefs) ar.serializeObject(node);
  ar << gadgets;
}

// ---- Messages ----

namespace {
constexpr host::Option kActorOptions[] = {
    {"-noxrefs", false, "no cross references between actors"},
};
constexpr host::OptionTable kActorOptionTable{"Actor", kActorOptions};
}  // namespace

const host::OptionTable& Actor::optionTable() { return kActorOptionTable; }

E_FEATURES(kActorFeatures)
  E_MSG("sleep"),
  E_MSG("awake"),
  E_MSG("setLocalPos", eFloatTriple),
  E_SIMPLE_PROC("getOwner", Actor, getOwner),
  E_SIMPLE_PROC("setDegradationDist", Actor, setDegradationDist),
  E_SIMPLE_PROC("getDegradationDist", Actor, getDegradationDist),
  E_SIMPLE_PROC("setNoDegradation", Actor, setNoDegradation),
  E_SIMPLE_PROC("enableTwoSidedAlphaDrawing", Actor, enableTwoSidedAlphaDrawing),
E_FEATURES_END

int Actor::handler(eObject* self, eMsg* msg) {
  Actor* actor = static_cast<Actor*>(self);
  if (actor && (actor->actorFlags & kDumpMessages)) actorDumpLink().notifyMessage(actor, msg);
  if (msg->equals("parseOption")) {
    if (!optionOf(msg, kActorOptionTable)) return -1;
    Actor_NoXRefs = true;
    return 1;
  }
  if (actor && actor->script) {
    // Listeners may add listeners: the length is read at every step.
    for (int i = 0; i < actor->listeners.length(); ++i) {
      const ListenerEntry e = actor->listeners[i];
      if (!e.canConsume(msg)) continue;
      if (const int r = e.callback(e.object, msg); r != -1) return r;
    }
    if (const int r = actor->script->routeMsg(msg, actor); r != -1) return r;
  }
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kActorFeatures, self, ePivot::handler);
  if (msg->equals("sleep") || msg->equals("awake")) {
    actor->setFlags(kAwake, msg->equals("awake"));
    return 1;
  }
  if (msg->equals("setModel") && actor->modelCache)
    if (const eInt* model = objectAs<eInt>(paramOf(msg))) {
      scriptModelLink().setModel(actor->modelCache, model->value);
      return 1;
    }
  if (msg->equals("setLocalPos"))
    if (const eFloatTriple* pos = objectAs<eFloatTriple>(paramOf(msg))) {
      actor->setPos(*pos);
      return 1;
    }
  return ePivot::handler(self, msg);
}
