// What a compiled actor script offers other scripts: the features of Actor
// plus the messages its handlers and its gadgets' listeners take.
#include <cstring>

#include "script/compiler/Semantic.h"
#include "script/runtime/Actor.h"
#include "script/runtime/Script.h"
#include "script/runtime/Fnct.h"
#include "script/runtime/When.h"

namespace {

// Records the listeners a gadget class declares: messages anyone may send.
// A listener without a message name hears every message; it is kept as a
// message of the empty name, which no sender can name.
class EnumListenersEnumMsg : public eEnumMsg {
 public:
  explicit EnumListenersEnumMsg(FeatureList* list) : list(list) { setSender(this); }
  void enumListener3(const char* name, ListenerFn, const eTypeInfo* argClass) override {
    list->append(FK_MSG, T_VOID, name ? name : "", 0, argClass);
  }

 private:
  FeatureList* list;
};

class ExtractScriptAction : public StateAction {
 public:
  ExtractScriptAction(Script* script, FeatureList* list) : script(script), list(list) {}

  void action(State* s) override {
    if (s->getInherited()) enumListenersFromGadgetsR(s->getInherited());
    enumListeners(s);
    for (When* w : s->whens) {
      if (w->getType() == &WhenGadget::_TypeInfo) continue;
      const bool world = w->getType() == &WhenWorld::_TypeInfo;
      const char* message = *script->strings[w->messageIndex];
      if (Feature* f = findFeature(FK_MSG, T_VOID, nullptr, message)) {
        eArray<eString>* senders = f->senders();
        if (!senders) continue;  // taken from anyone already
        if (world) {
          delete senders;
          f->data = 0;
        } else {
          senders->add(getActorClassOfWhen(w));
        }
        continue;
      }
      Feature* f = appendFeature(FK_MSG, T_VOID, nullptr, message);
      if (!world) {
        eArray<eString>* senders = new eArray<eString>;
        senders->add(getActorClassOfWhen(w));
        f->data = reinterpret_cast<std::intptr_t>(senders);
      }
    }
  }

 private:
  // The states s was cloned from, the oldest first, then s itself.
  void enumListenersFromGadgetsR(State* s) {
    if (s->getInherited()) enumListenersFromGadgetsR(s->getInherited());
    enumListeners(s);
  }
  void enumListeners(State* s) {
    for (const GadgetDesc& g : s->gadgetDecls) {
      EnumListenersEnumMsg msg(list);
      if (eMsgHandler handler = g.type->getHandler()) handler(nullptr, &msg);
    }
  }
  Feature* appendFeature(FeatureKind kind, Type type, const eTypeInfo* cls, const char* name) {
    return list->append(kind, type, name, 0, cls);
  }
  Feature* findFeature(FeatureKind kind, Type type, const eTypeInfo* cls, const char* name) {
    for (Feature& f : list->features)
      if (f.kind == kind && f.type == type && f.typeInfo == cls && std::strcmp(f.name, name) == 0) return &f;
    return nullptr;
  }
  // "." for the actor itself, the class name of an actor-class handler.
  eString getActorClassOfWhen(When* w) const {
    if (w->getType() == &WhenMe::_TypeInfo) return eString(".");
    if (w->getType() == &WhenActorClass::_TypeInfo) return script->strings[w->senderIndex];
    return eString("");
  }

  Script* script;
  FeatureList* list;
};

}  // namespace

ClassInfo* extractScriptFeatures(Script* s) {
  ClassInfo* list = extractFeatures(&Actor::_TypeInfo);
  ExtractScriptAction action(s, list);
  s->traverse(action);
  list->resort();
  return list;
}
