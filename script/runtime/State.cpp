#include "script/runtime/State.h"

#include "foundation/eCloner.h"
#include "foundation/errors.h"
#include "script/runtime/Actor.h"
#include "script/runtime/Fnct.h"
#include "script/runtime/Property.h"
#include "script/runtime/When.h"

E_REGISTER(State, eRefCounter, 0x5082114);

const char* const _ModifierDescriptions[10] = {"default",    "terminal",   "persistent", "simulated", "editable",
                                               "<meta new>", "overridden", "final",      "latent",    "session"};
const char* const _StdFnDescription[kStdFnCount] = {"<enter>",        "<update>",         "<leave>",    "<beginSession>",
                                                    "<endSession>", "<restartSession>", "<statecode>"};

State::State() = default;

State::State(State& other, eCloner& cloner)
    : eRefCounter(other, cloner),
      name(other.name),
      whens(other.whens),
      inherited(&other),
      functionIndexes(other.functionIndexes),
      shiftTargets(other.shiftTargets),
      animTrackName(other.animTrackName),
      animNamespace(other.animNamespace),
      animTrackId(other.animTrackId),
      index(other.index),
      ownerIndex(other.ownerIndex),
      modifiers(other.modifiers),
      depth(other.depth) {
  for (int i = 0; i < kStdFnCount; ++i) specialFunctions[i] = other.specialFunctions[i];
  children.grow(other.children.length());
  for (State* c : other.children) children.add(cloner.clone(c));
  properties.grow(other.properties.length());
  for (Property* p : other.properties) properties.add(cloner.clone(p));
}

State::~State() = default;

eObject* State::clone(eCloner& cloner) { return new State(*this, cloner); }

// ---- Structure ----

void State::addChild(State* child) {
  children.add(child);
  child->ownerIndex = index;
  child->depth = static_cast<u8>(depth + 1);
  child->functionIndexes = functionIndexes;
}

State* State::getChild(const eString& childName) const {
  for (State* c : children)
    if (c->name == childName) return c;
  return nullptr;
}

State* State::getOwner(const Script* script) const {
  return ownerIndex < 0 ? nullptr : script->states[ownerIndex];
}

eString State::getFullName(const Script* script) const {
  const State* owner = getOwner(script);
  return owner ? owner->getFullName(script) + "::" + name : name;
}

bool State::isInnerStateOf(const State* outer, const Script* script) const {
  for (const State* s = this; s; s = s->getOwner(script))
    if (s == outer) return true;
  return false;
}

int State::findDefaultState() const {
  for (int i = 0; i < children.length(); ++i)
    if (children[i]->modifiers & kModDefault) return i;
  return -1;
}

void State::traverse(StateAction& action) {
  action.pre(this);
  action.action(this);
  for (State* c : children) c->traverse(action);
  action.post(this);
}

// ---- Properties ----

namespace {

int indexOfSameProp(const eArray<eRef<Property>>& list, const Property* p) {
  for (int i = 0; i < list.length(); ++i)
    if (list[i]->getGadgetIdx() == p->getGadgetIdx() && list[i]->getKeyIdx() == p->getKeyIdx()) return i;
  return -1;
}

}  // namespace

void State::addProp(Property* p) { addPropAndRetDup(p); }

bool State::addPropAndRetDup(Property* p) {
  const int i = indexOfSameProp(properties, p);
  if (i < 0) {
    properties.add(p);
    return false;
  }
  const bool wasExplicit = properties[i]->isExplicit();
  properties[i] = p;
  return wasExplicit;
}

int State_enter_Count = 0;
int State_findProp_Count = 0;

Property* State::findOwnProp(Gadget* g, const char* propName) {
  ++State_findProp_Count;
  if (!g || !g->actor) return nullptr;
  Actor* actor = g->actor;
  for (Property* p : properties) {
    if (p->isMisc() || p->getOwner(actor) != g) continue;
    if (p->getName(actor->script) == propName) return p;
  }
  return nullptr;
}

bool State::getBoolProp(Gadget* g, const char* propName, bool def) {
  const Property* p = findOwnProp(g, propName);
  return p ? p->getBoolValue(g->actor) : def;
}
int State::getIntProp(Gadget* g, const char* propName, int def) {
  const Property* p = findOwnProp(g, propName);
  return p ? p->getIntValue(g->actor) : def;
}
float State::getFloatProp(Gadget* g, const char* propName, float def) {
  const Property* p = findOwnProp(g, propName);
  return p ? p->getFloatValue(g->actor) : def;
}
eString State::getStringProp(Gadget* g, const char* propName, const eString& def) {
  const Property* p = findOwnProp(g, propName);
  return p ? p->getStringValue(g->actor) : def;
}

void State::pshProperties(Actor* actor) {
  for (Property* p : properties) p->updateData(actor);
}

void State::popProperties(Actor* actor) {
  for (Property* p : properties)
    if (Property* parent = p->getParent()) parent->updateData(actor);
}

// ---- Telling the gadgets ----

template <class Visit>
void State::forEachGadget(Actor* actor, State* declaring, Visit visit) {
  if (!declaring) return;
  forEachGadget(actor, declaring->inherited, visit);
  for (const GadgetDesc& d : declaring->gadgetDecls)
    if (Gadget* g = actor->gadgets[d.index]) visit(g);
}

void State::enterStateOnGadgets(Actor* actor, State* entered, State* declaring) {
  forEachGadget(actor, declaring, [entered](Gadget* g) { g->enter(entered); });
}
void State::leaveStateOnGadgets(Actor* actor, State* left, State* declaring) {
  forEachGadget(actor, declaring, [left](Gadget* g) { g->leave(left); });
}
void State::updateStateOnGadgets(Actor* actor, State* declaring) {
  eAnimate* player = &actor->getPlayer();
  forEachGadget(actor, declaring, [player](Gadget* g) { g->update(player); });
}
void State::updateStateOnSimulatedGadgets(Actor* actor, State* declaring) {
  eAnimate* player = &actor->getPlayer();
  forEachGadget(actor, declaring, [player](Gadget* g) {
    if (g->isSimulated()) g->update(player);
  });
}

// ---- Entering and leaving ----

namespace {

// A block that moved the actor elsewhere (a shift, or an abandoned run).
bool movedElsewhere(int result) { return result >= 0 || result == kExecAbandoned; }

void noYield(int result, const char* block, State* s, Actor* actor) {
  if (result == kExecYielded)
    errorf("Can't yield obj inside %s block.\nState: '%s'.", block, *s->getFullName(actor->script));
}

}  // namespace

bool State::enterState(Actor* actor) {
  if (actor->actorFlags & Actor::kDumpStates) actorDumpLink().notifyEnterState(actor, this);
  pshProperties(actor);
  const Script* script = actor->script;
  for (State* s = this; s; s = s->getOwner(script)) {
    enterStateOnGadgets(actor, this, s);
    actor->activePath[s->depth] = s;
  }
  if (depth >= actor->pathLength) actor->pathLength = depth + 1;
  Fnct* block = specialFunctions[kFnEnter];
  if (!block) return false;
  const int r = executeCode(block, actor, false);
  noYield(r, "<enter>", this, actor);
  return movedElsewhere(r);
}

bool State::enter(State* from, Actor* actor) {
  ++State_enter_Count;
  if (from) {
    // The states strictly between from and this one, innermost first.
    State* between[Actor::kMaxPath];
    int n = 0;
    for (State* s = getOwner(actor->script); s && s != from && n < Actor::kMaxPath; s = s->getOwner(actor->script))
      between[n++] = s;
    while (n > 0)
      if (between[--n]->enterState(actor)) return true;
  }
  for (State* s = this;;) {
    if (s->enterState(actor)) return true;
    const int child = s->findDefaultState();
    if (child < 0) return false;
    s = s->children[child];
  }
}

bool State::leaveState(Actor* actor) {
  if (actor->actorFlags & Actor::kDumpStates) actorDumpLink().notifyLeaveState(actor, this);
  if (depth < actor->pathLength) {
    if (actor->activePath[depth] != this) return false;
    actor->pathLength = depth;
    int r = -1;
    if (Fnct* block = specialFunctions[kFnLeave]) {
      r = executeCode(block, actor, false);
      noYield(r, "<leave>", this, actor);
    }
    if (actor->activePath[depth] == this) actor->activePath[depth] = nullptr;
    if (movedElsewhere(r)) return true;
  }
  for (State* s = this; s; s = s->getOwner(actor->script)) leaveStateOnGadgets(actor, this, s);
  popProperties(actor);
  return false;
}

bool State::leave(State* to, Actor* actor) {
  for (int d = actor->pathLength - 1; d > depth; --d) {
    State* s = d < actor->pathLength ? actor->activePath[d] : nullptr;
    if (s && s->leaveState(actor)) return true;
  }
  if (!to) return false;
  for (State* s = this; s && s != to; s = s->getOwner(actor->script))
    if (s->leaveState(actor)) return true;
  return false;
}

namespace {

bool onPath(const State* s, const Actor* actor) {
  return s->depth < actor->pathLength && actor->activePath[s->depth] == s;
}

}  // namespace

bool State::shift(State* from, ShiftInfo2& info, Actor* actor) {
  Script* script = actor->script;
  State* target = script->states[info.tId];
  State* common = script->states[info.pId];
  if (from->depth < target->depth && onPath(from, actor) && onPath(target, actor)) return false;
  actor->resetStacks();
  if (info.argCount != 0 && !actor->gadgets.isEmpty() && actor->gadgets[0]) actor->gadgets[0]->shift(from, info);
  if (common == target) {
    // A copied shift whose common state is the target itself: re-enter the
    // target as a shift to an enclosing state does. The root cannot be left:
    // everything below it is, and its default descendants are entered again.
    common = target->getOwner(script);
    if (!common) {
      if (from->leave(target, actor)) return true;
      const int child = target->findDefaultState();
      if (child >= 0) target->children[child]->enter(target, actor);
      return true;
    }
  }
  if (!from->leave(common, actor)) target->enter(common, actor);
  return true;
}

// ---- Running ----

int State::executeCode(Fnct* fnct, Actor* actor, bool resume) {
  ShiftInfo2 info;
  const int r = Fnct::exec(info, fnct, actor, this, resume);
  if (r < 0) return r;
  return shift(this, info, actor) ? r : kExecFinished;
}

bool State::update(Actor* actor) {
  updateStateOnGadgets(actor, this);
  if (!onPath(this, actor)) return true;
  if (depth + 1 < actor->pathLength)
    if (State* inner = actor->activePath[depth + 1]; inner && inner->update(actor)) return true;
  Fnct* block = specialFunctions[kFnUpdate];
  if (!block) return false;
  executeCode(block, actor, false);
  return true;
}

int State::routeMsg(eMsg* msg, Actor* actor) {
  int r = -1;
  if (depth + 1 < actor->pathLength)
    if (State* inner = actor->activePath[depth + 1]) r = inner->routeMsg(msg, actor);
  if (r != -1) return r;
  for (When* w : whens)
    if (w->canConsumeMsg(msg, actor)) return w->consume(msg, this, actor);
  return r;
}

bool State::isStillCurrentInObj(Actor* actor) const {
  for (const State* s = this; s && s->depth > 0; s = s->getOwner(actor->script))
    if (!onPath(s, actor)) return false;
  return true;
}
