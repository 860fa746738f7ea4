// Semantic pass one: states, functions and their slots, special blocks,
// fields, gadgets, handlers and imports.
#include <cstring>

#include "script/compiler/Context.h"
#include "script/compiler/Node.h"
#include "script/compiler/Semantic.h"
#include "script/runtime/Actor.h"
#include "script/runtime/gadgets/Anim.h"
#include "script/runtime/Fnct.h"
#include "script/runtime/Script.h"
#include "script/runtime/gadgets/Timer.h"
#include "script/runtime/When.h"

namespace {

Context* ctx;  // the pass's context, set for one check1

bool isFunction(Node::Kind k) { return k >= Node::ENTER_FN && k <= Node::REGULAR_FN; }

yyltype locationOf(const Node* n) { return yyltype{0, n->line, n->column, n->line, n->column, n->file, nullptr}; }

// Statements written straight in an actor or state body become its state
// code: a latent block after the declarations.
void separateStateCode(Node* n) {
  if (n->kind != Node::ACTOR && n->kind != Node::STATE) return;
  Node* parts[2];
  splitList(parts, n->D, Node::DECLS_END);
  if (parts[1]) {
    Node* code = new Node(locationOf(parts[1]), Node::STATE_FN, nullptr, nullptr, nullptr, parts[1]);
    code->modifiers = kModLatent;
    parts[0] = glueChains(parts[0], code);
  }
  n->D = parts[0];
}

Fnct* addFnct(Node* decl, int slot) {
  Fnct* f = new Fnct(eString(decl->B ? decl->B->name : ""), decl->type);
  f->modifiers = static_cast<u16>(decl->modifiers | kModMetaNew);
  f->functionIndex = static_cast<u16>(slot);
  for (Node* p = decl->C; p; p = p->next) f->params.add(p->type);
  ctx->functionsToGenerate.add({ctx->currentState, decl->D, f});
  decl->callee = f;
  return f;
}

void declareFunction(Node* m) {
  ctx->resolveType(m, m->A);
  for (Node* p = m->C; p; p = p->next) ctx->resolveType(p, p->A);
  Script* script = ctx->script;
  State* state = ctx->currentState;
  const char* name = m->B->name;
  const int slot = findFn(script, state, name);
  if (slot < 0) {
    if (m->modifiers & kModOverridden) m->notify("function '%s' has <overridden> modifier, but not found in super context.", name);
    Fnct* f = addFnct(m, Fnct::kFirstSlot + state->functionIndexes.length());
    script->functions.add(f);
    recursiveAddFnIdx(script, kNoFnct, state, static_cast<u16>(script->functions.length() - 1));
    return;
  }
  const u16 oldIndex = state->functionIndexes[slot];
  const Fnct* old = script->functions[oldIndex];
  const State* owner = state->getOwner(script);
  const bool latent = m->modifiers & kModLatent, oldLatent = old->modifiers & kModLatent;
  if ((old->modifiers & kModMetaNew) && (!owner || owner->functionIndexes[slot] != oldIndex))
    m->notify("function '%s' already declared elsewhere.", name);
  else if (old->modifiers & kModFinal)
    m->notify("function '%s' marked as <final> and can't be overridden.", name);
  else if (oldLatent && !latent)
    m->notify("function '%s' declared without <latent> modifier, but super with it.", name);
  else if (latent && !oldLatent)
    m->notify("function '%s' declared with <latent> modifier, but super without it.", name);
  else if (!(m->modifiers & kModOverridden))
    m->notify("overriding function '%s' requires explicit <overridden> modifier.", name);
  Fnct* f = addFnct(m, Fnct::kFirstSlot + slot);
  script->functions.add(f);
  recursiveSetFnIdx(state, slot, oldIndex, static_cast<u16>(script->functions.length() - 1));
}

void declareField(Node* m) {
  ctx->resolveType(m, m->A);
  const char* name = m->B->name;
  if (ctx->findFieldUpwords(name) >= 0) m->notify("Field '%s' redeclared.", name);
  ctx->addField(name, m->type, m->modifiers);
  const Type t = m->type->_type;
  if ((m->modifiers & kModEditable) && ctx->currentState != ctx->script)
    m->notify("editable field can be placed only in topmost state (field '%s').", name);
  if ((m->modifiers & kModPersistent) && t == T_REF) m->notify("persistent references not supported (field '%s').", name);
  if ((m->modifiers & kModPersistent) && t == T_STR) m->notify("persistent <str> not supported (field '%s').", name);
}

// The members of an actor or state, in order; then the parameters of its
// gadgets, gadget by gadget.
void declareMembers(Node* n) {
  struct Parameters {
    InstanceInfo* gadget;
    Node* list;
  };
  eArray<Parameters> parameters;
  State* state = ctx->currentState;
  for (Node* m = n->D; m; m = m->next) {
    if (m->kind == Node::REGULAR_FN) {
      declareFunction(m);
    } else if (m->kind >= Node::ENTER_FN && m->kind <= Node::STATE_FN) {
      const int k = m->kind - Node::ENTER_FN;
      if (state->specialFunctions[k] && (state->specialFunctions[k]->modifiers & kModMetaNew))
        m->notify("multiple %s blocks.", _StdFnDescription[k]);
      else
        state->specialFunctions[k] = addFnct(m, k);
    } else if (m->kind == Node::FIELD) {
      declareField(m);
    } else if (m->kind == Node::GADGET && !_IsLightParse) {
      Node* nameNode = m->B ? m->B : m->A;
      const eTypeInfo* cls = ctx->lookupClassType(m->A->name, m, &Gadget::_TypeInfo);
      if (!cls) continue;
      ctx->notifyInstatiateErrorIfAbstract(m, cls);
      if (ctx->checkIfNameIsUsed(nameNode->name)) {
        nameNode->notify("Gadget name '%s' already used.", nameNode->name);
        continue;
      }
      InstanceInfo* g = ctx->addGadget(cls, nameNode->name);
      if (m->C) parameters.add({g, m->C});
    }
  }
  for (const Parameters& p : parameters)
    for (Node* param = p.list; param; param = param->next) ctx->createProp(param, p.gadget);
}

void makeHandler(Node* n) {
  Script* script = ctx->script;
  const int message = script->addString(eString(n->B->name));
  const char* sender = n->A->name;
  When* w = nullptr;
  if (std::strcmp(sender, "me") == 0) {
    w = new WhenMe(message);
  } else if (std::strcmp(sender, "world") == 0) {
    w = new WhenWorld(message);
  } else if (sender[0] >= 'A' && sender[0] <= 'Z') {
    w = new WhenActorClass(script->addString(eString(sender)), message);
  } else if (!_IsLightParse) {
    const InstanceInfo* g = ctx->findGadgetUpwords(n->A);
    if (!g)
      n->A->notify("gadget '%s' not found.", sender);
    else if (g->kind != FK_GADGET)
      n->A->notify("'%s' is not a gadget (got '%s').", sender, _FeatureDesciption[g->kind]);
    else if (!g->type->_features->findFeature(n->B->name, FK_EVENT))
      n->A->notify("event '%s' not exported by [%s] '%s'.", n->B->name, *g->type->toString(), sender);
    else
      w = new WhenGadget(g->index, message);
  }
  if (w && ctx->addWhen(w, n)) n->callee = w;
}

// The implicit declarations of the root class of all actors: the actor
// itself as the node "me", and the gadgets "anim" and "timer".
void declareImplicitMembers() {
  Script* script = ctx->script;
  NodeDesc* me = new NodeDesc(eString("me"), &Actor::_TypeInfo, ctx->nextNodeIndex++, script);
  me->flag = true;
  script->nodeDecls.add(me);
  script->nodePaths.add(eString("."));
  ctx->addGadget(&Anim::_TypeInfo, "anim");
  ctx->addGadget(&Timer::_TypeInfo, "timer");
}

// `declared`: the chain's nodes are the members of an actor or state (or
// the parameters of one of its functions), whose types declareMembers has
// resolved already.
void check1R(Node* chain, bool declared) {
  for (Node* n = chain; n; n = n->next) {
    separateStateCode(n);
    switch (n->kind) {
      case Node::BLOCK:
        ctx->beginScope(nullptr);
        break;
      case Node::STATE:
        ctx->beginState1(n);
        ctx->copyStateContentToScope(false);
        n->callee = ctx->currentState;
        break;
      case Node::ACTOR:
        ctx->beginScope(ctx->script);
        ctx->copyStateContentToScope(false);
        if (!ctx->script->parent) declareImplicitMembers();
        n->callee = ctx->script;
        break;
      case Node::IMPORT:
        ctx->importType(n->A);
        break;
      case Node::FIELD:
      case Node::PARAM:
        if (!declared) ctx->resolveType(n, n->A);
        break;
      case Node::LOCAL:
      case Node::NEW:
        ctx->resolveType(n, n->A);
        break;
      case Node::WHEN:
        makeHandler(n);
        break;
      default:
        if (isFunction(n->kind)) {
          n->dataSource = 0;
          if (!declared) ctx->resolveType(n, n->A);
        }
        break;
    }
    if (n->kind == Node::ACTOR || n->kind == Node::STATE) declareMembers(n);

    const bool members = n->kind == Node::ACTOR || n->kind == Node::STATE;
    if (n->A) check1R(n->A, false);
    if (n->B) check1R(n->B, false);
    if (n->C) check1R(n->C, declared && n->kind == Node::REGULAR_FN);
    if (n->D) check1R(n->D, members);

    if (n->kind == Node::STATE)
      ctx->endState();
    else if (n->kind == Node::ACTOR || n->kind == Node::BLOCK)
      ctx->endScope();
  }
}

}  // namespace

int findFn(Script* script, State* state, const char* name) {
  if (!script) return -1;
  for (int slot = 0; slot < state->functionIndexes.length(); ++slot) {
    const u16 i = state->functionIndexes[slot];
    if (i != kNoFnct && script->functions[i]->name == name) return slot;
  }
  return -1;
}

void recursiveAddFnIdx(State* s, unsigned short fill, State* owner, unsigned short index) {
  if (s == owner) fill = index;
  s->functionIndexes.add(fill);
  for (State* c : s->children) recursiveAddFnIdx(c, fill, owner, index);
}

void recursiveSetFnIdx(State* s, int slot, unsigned short oldIndex, unsigned short newIndex) {
  if (s->functionIndexes[slot] != oldIndex) return;
  s->functionIndexes[slot] = newIndex;
  for (State* c : s->children) recursiveSetFnIdx(c, slot, oldIndex, newIndex);
}

void check1(Node* tree, Context* context) {
  ctx = context;
  check1R(tree, false);
  ctx = nullptr;
}
