#include "script/runtime/listing/PropDumper.h"

#include <iostream>

#include "engine/scene/eNode.h"
#include "foundation/console.h"
#include "script/runtime/Actor.h"
#include "script/runtime/Fnct.h"

E_REGISTER(StateDumper, Gadget, 0x7ea1234);
E_REGISTER(MsgDumper, Gadget, 0x7ea1005);
E_REGISTER(PropDumper, Gadget, 0x7ea1235);

void StateDumper_notifyEnterState(Actor*, State*) {}
void StateDumper_notifyLeaveState(Actor*, State*) {}
void MsgDumper_notifyMessage(Actor*, eMsg*) {}

namespace {

// One property line: the type label padded to seven characters.
template <class V>
void line(const char* label, const char* name, const V& value) {
  std::cout << label << name << " = " << value << eendl;
}

}  // namespace

void PropDumperEnumMsg::enumAutoBProp3(const char* name, int field, bool) {
  if (field > 1) line("  bool ", name, member<bool>(field) ? "true" : "false");
}
void PropDumperEnumMsg::enumAutoFProp3(const char* name, int field, float) {
  if (field > 1) line(" float ", name, member<float>(field));
}
void PropDumperEnumMsg::enumAutoIProp3(const char* name, int field, int) {
  if (field > 1) line("   int ", name, member<int>(field));
}
void PropDumperEnumMsg::enumAutoSProp3(const char* name, int field, const char*) {
  if (field > 1) line("   str ", name, member<eString>(field));
}
void PropDumperEnumMsg::enumAutoNProp3(const char* name, int field, const eTypeInfo*) {
  if (field <= 1) return;
  const eNode* node = member<eNode*>(field);
  line("  node ", name, node ? node->getFullName() : eString("<none>"));
}
void PropDumperEnumMsg::enumAutoGProp3(const char* name, int field, const eTypeInfo*) {
  if (field <= 1) return;
  const Gadget* g = member<Gadget*>(field);
  line("gadget ", name, g ? g->name : eString("<none>"));
}

void PropDumper::dumpProps(Gadget* g) {
  std::cout << kDumpSeparator << eendl;
  std::cout << ewhite << "dumping props for " << egreen << g->getType()->getName() << " " << g->name << enormal << eendl;
  Actor* a = g->actor;
  std::cout << "actor state: " << (a ? getStateName(a, a->innermostState()) : eString("<none>")) << eendl;
  PropDumperEnumMsg e(g);
  g->send(g, &e);
  std::cout << kDumpSeparator << eendl;
}

E_FEATURES(kPropDumperFeatures)
  E_MSG("dumpProps", Gadget),
E_FEATURES_END

int PropDumper::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kPropDumperFeatures, self, eObject::handler);
  if (msg->equals("dumpProps"))
    if (Gadget* g = objectAs<Gadget>(paramOf(msg))) {
      static_cast<PropDumper*>(self)->dumpProps(g);
      return 1;
    }
  return eObject::handler(self, msg);
}
