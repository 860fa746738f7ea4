// Context: scopes, the building of states (with inheritance), visible-name
// lookups and the resolution of state paths.
#include <cstring>

#include "script/compiler/Context.h"
#include "script/compiler/Node.h"
#include "script/compiler/Semantic.h"
#include "script/runtime/Actor.h"
#include "script/runtime/Fnct.h"
#include "script/runtime/Script.h"
#include "script/runtime/StaticPool.h"
#include "script/runtime/When.h"

namespace {

constexpr int kMaxStateDepth = 12;  // the depth of the active path

}  // namespace

// ---- The script ----

void Context::begin(Script* s) {
  script = s;
  currentState = s;
  nextGadgetIndex = s->gadgetCount;
  nextNodeIndex = s->nodeRefCount;
}

void Context::end() {
  script->gadgetCount = nextGadgetIndex;
  script->nodeRefCount = nextNodeIndex;
  script->modelNodeRefs.resize(script->modelNodeRefs.length());
  script->signalHandlers.resize(script->signalHandlers.length());
  script->states.resize(script->states.length());
  script->strings.resize(script->strings.length());
}

// ---- Scopes ----

void Context::beginGlobalScope() {
  beginScope(nullptr);
  if (_IsLightParse) return;
  for (int i = 0; i < theStaticPool.getGadgetCount(); ++i) {
    Gadget* g = theStaticPool.getGadget(i);
    addTiInstance(FK_GLOBAL_GADGET, g->getType(), *g->name, i);
  }
  for (int i = 0; i < theStaticPool.getNodeCount(); ++i) {
    StaticNodeDesc& slot = theStaticPool.getNode(i);
    // A pool whose types were not loaded for this level gets them now.
    if (!slot.type) slot.type = poolNodeType(slot);
    addEtInstance(FK_GLOBAL_NODE, slot.type, slot.name, i);
  }
}

void Context::beginScope(State* state) {
  Scope* scope = new Scope;
  scope->state = state;
  scopes.add(scope);
  currentScope = scope;
}

void Context::endScope() {
  scopes.pop();
  currentScope = scopes.isEmpty() ? nullptr : scopes[scopes.length() - 1].get();
}

// ---- States ----

void Context::beginState1(Node* n) {
  const char* name = n->A->name;
  Node* base = n->B;
  State* state = name[0] == '@' ? nullptr : currentState->getChild(eString(name));
  const bool isNew = !state;
  if (state) {
    if (base) {
      n->notify("state '%s' already exists in super context and cannot be extended.", name);
      base = nullptr;
    } else if (state->modifiers & kModMetaNew) {
      n->notify("state '%s' already declared elsewhere.", name);
    } else if (!(n->modifiers & kModOverridden)) {
      n->notify("overriding state '%s' requires explicit <overridden> modifier.", name);
    }
  } else {
    if (n->modifiers & kModOverridden) n->notify("state '%s' has <overridden> modifier, but not found in super context.", name);
    state = new State;
    script->registerState(state);
  }
  eRef<State> keep = state;  // owned by the tree once added

  beginScope(state);
  State* extended = nullptr;
  if (base) {
    State* common = nullptr;
    extended = findStateByCatenatedNames(common, currentState, base, script);
    if (extended) {
      if (extended->modifiers & kModFinal)
        n->notify("state '%s' marked as <final> and can't be overridden.", *extended->name);
      state->ownerIndex = currentState->index;
      eCloner cloner(eCloner::kShare);
      if (State* owner = extended->getOwner(script)) cloner.addInstance(owner, currentState);
      cloneStateTreeR(cloner, *state, *extended, currentState->depth + 1);
    }
  }
  n->value.i = static_cast<int>(static_cast<u32>(state->index) << 16 | static_cast<u32>(extended ? extended->index : 0));
  state->name = name;
  state->modifiers = n->modifiers;
  if (n->modifiers & kModDefault) {
    const int at = currentState->findDefaultState();
    if (at >= 0) {
      State* old = currentState->children[at];
      if (old->modifiers & kModMetaNew)
        n->notify("<default> state already present.");
      else if (old != state)
        old->modifiers &= static_cast<u16>(~kModDefault);
    }
  }
  if (n->C) state->animTrackName = std::strcmp(n->C->value.s, ".") == 0 ? eString(name) : eString(n->C->value.s);
  declaredStates.add(state);
  declaredStateNodes.add(n);
  if (isNew) {
    currentState->addChild(state);
    if (extended) state->functionIndexes = extended->functionIndexes;
    state->modifiers |= kModMetaNew;
  }
  if (state->depth >= kMaxStateDepth) n->notify("actor too deep: max %i levels.", kMaxStateDepth);
  currentState = state;
}

void Context::beginState2(Node* n) {
  currentState = static_cast<State*>(n->callee);
  beginScope(currentState);
}

void Context::endState() {
  endScope();
  currentState = currentState->getOwner(script);
}

void Context::cloneStateTreeR(eCloner& c, State& dst, State& src, int depth) {
  c.addInstance(&src, &dst);
  dst.name = src.name;
  dst.modifiers = src.modifiers;
  dst.animTrackId = src.animTrackId;
  dst.animTrackName = src.animTrackName;
  dst.animNamespace = src.animNamespace;
  dst.depth = static_cast<u8>(depth);
  dst.inherited = &src;
  for (State* child : src.children) {
    State* copy = new State;
    script->registerState(copy);
    dst.addChild(copy);
    cloneStateTreeR(c, *copy, *child, depth + 1);
  }
  dst.whens = src.whens;
  dst.properties.empty();
  for (Property* p : src.properties) dst.properties.add(c.clone(p));
  for (int i = 0; i < kStdFnCount; ++i) dst.specialFunctions[i] = src.specialFunctions[i];
  dst.functionIndexes = src.functionIndexes;
}

void Context::copyStateContentToScope(bool withNodes) {
  for (State* s = currentState; s; s = s->getInherited()) {
    if (withNodes) {
      for (NodeDesc* d : s->nodeDecls) {
        if (!d->flag) continue;
        // The actor itself ("me", index 0) has the type of this script.
        Script* of = d->index == 0 ? script : d->script;
        addCiInstance(FK_NODE, d->type, of, *d->name, d->index)->declaredHere = false;
      }
    }
    for (const GadgetDesc& g : s->gadgetDecls) addTiInstance(FK_GADGET, g.type, *g.name, g.index)->declaredHere = false;
  }
}

void Context::copyFieldsToScope() {
  for (int i = 0; i < script->fields.length(); ++i) {
    const FieldDesc& f = script->fields[i];
    if (f.stateIndex() != currentState->index) continue;
    addEtInstance(FK_FIELD, f.type, *script->strings[f.nameIndex()], i);
  }
}

// The registered type of the class, with its features: a type first met as
// a field, parameter or result type was registered without them.
InstanceInfo* Context::addCiInstance(FeatureKind kind, const eTypeInfo* cls, Script* s, const char* name, int index) {
  ExtType* t = findExtType(cls, s);
  if (!t || !t->_features) {
    ClassInfo* features = s ? extractScriptFeatures(s) : extractFeatures(cls);
    if (t)
      t->_features = features;
    else
      t = convertClassInfoToExtType(features, s);
  }
  return addEtInstance(kind, t, name, index);
}

InstanceInfo* Context::addEtInstance(FeatureKind kind, ExtType* type, const char* name, int index) {
  InstanceInfo* info = new InstanceInfo;
  info->name = name;
  info->type = type;
  info->kind = kind;
  info->index = index;
  currentScope->addInstance(info);
  return info;
}

// ---- Lookups ----

InstanceInfo* Context::findGadgetUpwords(Node* name) const { return findGadgetUpwords(name->name); }

InstanceInfo* Context::findGadgetUpwords(const char* name) const {
  for (int i = scopes.length() - 1; i >= 0; --i)
    if (InstanceInfo* info = scopes[i]->findInstanceByName(name)) return info;
  return nullptr;
}

int Context::findFieldUpwords(const char* name) const {
  for (int i = scopes.length() - 1; i >= 0; --i)
    for (const InstanceInfo* info : scopes[i]->instances)
      if (info->kind == FK_FIELD && info->name == name) return info->index;
  return -1;
}

int Context::findFieldLinear(const char* name, int stateIndex) const {
  for (int i = 0; i < script->fields.length(); ++i) {
    const FieldDesc& f = script->fields[i];
    if (f.stateIndex() == stateIndex && script->strings[f.nameIndex()] == name) return i;
  }
  return -1;
}

bool Context::checkIfNameIsUsed(const char* name) const {
  return currentScope && currentScope->findInstanceByName(name);
}

// ---- State paths ----

State* Context::applyDist(State* s, int offset, Script* script) {
  State* owner = s->getOwner(script);
  if (!owner || offset == 0) return s;
  const int n = owner->children.length();
  int at = 0;
  while (at < n && owner->children[at] != s) ++at;
  return owner->children[((at + offset) % n + n) % n];
}

State* Context::findStateByCatenatedNames(State*& common, State* from, Node* path, Script* s) {
  State* starts[kMaxStateDepth];
  int remembered = 0;
  for (State* start = from; start; start = start->getOwner(s)) {
    common = start;
    State* at = start;
    // The first elements may name the starts already tried, back down
    // towards `from`: the branch holding `from` is preferred.
    int below = remembered - 1;
    bool found = true;
    for (Node* e = path; e; e = e->next) {
      if (from->isInnerStateOf(at, s)) common = at;
      State* next = nullptr;
      if (below >= 0 && starts[below]->getOwner(s) == at && starts[below]->name == eString(e->name)) {
        next = starts[below--];
      } else {
        below = -1;
        next = at->getChild(eString(e->name));
      }
      if (!next) {
        found = false;
        break;
      }
      at = applyDist(next, e->value.i, s);
    }
    if (found) return at;
    if (remembered == kMaxStateDepth) {
      path->notify("actor too deep.");
      return nullptr;
    }
    starts[remembered++] = start;
  }
  eString names;
  for (Node* e = path; e; e = e->next) names += eString(e == path ? "" : "::") + e->name;
  path->notify("state '%s' cannot be found.", *names);
  return nullptr;
}
