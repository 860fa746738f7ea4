#include "script/runtime/NotifyComponentsAction.h"

#include "engine/scene/eScene.h"
#include "foundation/eCloner.h"
#include "foundation/errors.h"
#include "script/runtime/Actor.h"
#include "script/runtime/Fnct.h"

// ---- Creating ----

void CreateGadgetsAction::createGadgetsFromState(State* s) {
  if (!s) return;
  createGadgetsFromState(s->inherited);
  for (GadgetDesc& d : s->gadgetDecls) {
    eRef<Gadget> g = d.shared;
    if (!g) {
      eObject* made = d.type->newObject();
      if (!made) errorf("Class %s cannot be instantiated.", d.type->getName());
      g = static_cast<Gadget*>(made);
      g->setName(d.name);
      // A class that answers its trial copy with the object itself is shared.
      eCloner trial(eCloner::kShare);
      eObject* copy = trial.cloneObject(g);
      if (copy == g.get())
        d.shared = g;
      else
        delete copy;
    }
    gadgets[d.index] = g;
  }
}

// ---- Notifying ----

void NotifyComponentsAction::pre(State* s) {
  actor->activePath[s->depth] = s;
  if (mode == kBegin) preLinkState(s, s);
  s->pshProperties(actor);
}

void NotifyComponentsAction::action(State* s) {
  if (mode == kEnd) runBlock(s, kFnEndSession);
  linkState(s, s);
  if (mode == kBegin) runBlock(s, kFnBeginSession);
  if (mode == kLaunch) runBlock(s, kFnRestartSession);
}

void NotifyComponentsAction::post(State* s) {
  s->popProperties(actor);
  actor->activePath[s->depth] = nullptr;
}

void NotifyComponentsAction::runBlock(State* s, int slot) {
  if (Fnct* block = s->specialFunctions[slot]) s->executeCode(block, actor, false);
}

void NotifyComponentsAction::preLinkState(State* visited, State* s) {
  if (!s) return;
  preLinkState(visited, s->inherited);
  for (const GadgetDesc& d : s->gadgetDecls) {
    Gadget* g = actor->gadgets[d.index];
    PropBeginCompleteAndInstallListenersEnumMsg msg(actor, g);
    g->send(g, &msg);
  }
}

void NotifyComponentsAction::linkState(State* visited, State* s) {
  if (!s) return;
  linkState(visited, s->inherited);
  for (const GadgetDesc& d : s->gadgetDecls) {
    Gadget* g = actor->gadgets[d.index];
    switch (mode) {
      case kBegin:
        registerObjectInTheObjects(g);
        g->begin(actor, visited);
        break;
      case kEnd:
        unregisterObjectInTheObjects(g);
        g->end(actor, visited);
        break;
      case kRestart: g->restart(); break;
      case kLaunch: g->launch(); break;
    }
  }
  if (mode != kBegin && mode != kEnd) return;
  Script* script = actor->script;
  for (const NodeDesc* n : s->nodeDecls) {
    eNode*& slot = actor->nodeRefs[n->getNodeIndex()];
    if (mode == kEnd)
      slot = nullptr;
    else if (!slot)
      slot = n->link(eScene::current(), actor, script->nodePaths[n->getNodeIndex()]);
  }
}

// ---- Defaults and listeners ----

template <class T>
void PropBeginCompleteAndInstallListenersEnumMsg::write(int field, const T& value) {
  if (field > 1) *reinterpret_cast<T*>(reinterpret_cast<char*>(gadget) + field) = value;
}

void PropBeginCompleteAndInstallListenersEnumMsg::enumAutoBProp3(const char*, int field, bool def) { write(field, def); }
void PropBeginCompleteAndInstallListenersEnumMsg::enumAutoFProp3(const char*, int field, float def) { write(field, def); }
void PropBeginCompleteAndInstallListenersEnumMsg::enumAutoIProp3(const char*, int field, int def) { write(field, def); }
void PropBeginCompleteAndInstallListenersEnumMsg::enumAutoSProp3(const char*, int field, const char* def) {
  write(field, eString(def ? def : ""));
}
void PropBeginCompleteAndInstallListenersEnumMsg::enumAutoNProp3(const char*, int field, const eTypeInfo*) {
  write<eNode*>(field, nullptr);
}
void PropBeginCompleteAndInstallListenersEnumMsg::enumAutoGProp3(const char*, int field, const eTypeInfo*) {
  write<Gadget*>(field, nullptr);
}
void PropBeginCompleteAndInstallListenersEnumMsg::enumListener3(const char* msgName, ListenerFn callback,
                                                                const eTypeInfo* paramClass) {
  actor->addListener(gadget, callback, msgName, paramClass);
}
