#include "script/runtime/tests/scriptKit.h"

#include <map>
#include <memory>

#include "foundation/eCloner.h"
#include "script/runtime/StaticPool.h"
#include "foundation/natives/eEnumMsg.h"
#include "foundation/eMsg.h"

namespace scriptKit {

E_REGISTER(KitProbe, Gadget, 0x7E5D0001);
E_REGISTER(KitSharedProbe, KitProbe, 0x7E5D0002);
E_REGISTER(KitListener, KitProbe, 0x7E5D0003);

ExtType* type(int basic) {
  static std::map<int, std::unique_ptr<ExtType>> types;
  std::unique_ptr<ExtType>& t = types[basic];
  if (!t) {
    t = std::make_unique<ExtType>();
    t->_type = static_cast<Type>(basic);
    t->_name = _TypeDescription[basic];
  }
  return t.get();
}

// ---- Asm ----

Asm& Asm::bind(int l) {
  labels[static_cast<size_t>(l)] = static_cast<int>(bytes.size());
  for (const Fixup& f : fixups)
    if (f.label == l) {
      const int distance = static_cast<int>(bytes.size()) - (f.at + 2);
      bytes[static_cast<size_t>(f.at)] = static_cast<u8>(0x80 | distance >> 8);
      bytes[static_cast<size_t>(f.at) + 1] = static_cast<u8>(distance & 0xFF);
    }
  return *this;
}

Asm& Asm::jump(int opcode, int l) {
  op(opcode);
  const int at = static_cast<int>(bytes.size());
  if (opcode == OP_BK) return compact2(at + 2 - labels[static_cast<size_t>(l)]);
  fixups.push_back({l, at});
  return compact2(0);
}

// ---- ScriptBuilder ----

ScriptBuilder::ScriptBuilder(const char* name) : script(new Script) {
  script->registerState(script);
  script->name = name;
  script->setSourceName(eString(name) + ".def");
}

ScriptBuilder::ScriptBuilder(Script* base, const char* name) {
  eCloner cloner(eCloner::kShare);
  script = static_cast<Script*>(cloner.cloneObject(base));
  script->name = name;
  script->setSourceName(eString(name) + ".def");
}

State* ScriptBuilder::state(const char* name, State* parent, u16 modifiers) {
  State* s = new State;
  s->name = name;
  s->modifiers = modifiers;
  script->registerState(s);
  parent->addChild(s);
  return s;
}

int ScriptBuilder::gadget(State* s, const char* name, const eTypeInfo* cls) {
  const int index = script->gadgetCount++;
  s->gadgetDecls.add(GadgetDesc(eString(name), cls, index));
  return index;
}

int ScriptBuilder::node(State* s, const char* name, const eTypeInfo* cls, const char* path, Script* required) {
  const int index = script->nodeRefCount++;
  s->nodeDecls.add(new NodeDesc(eString(name), cls, index, required));
  script->nodePaths.add(eString(path));
  return index;
}

int ScriptBuilder::field(const char* name, int basic, u16 modifiers, State* s) {
  const int first = script->cellCount;
  script->addField(name, type(basic), modifiers, static_cast<u16>(s ? s->index : 0));
  return first;
}

void ScriptBuilder::initialF(int cell, float f) {
  s32 bits;
  std::memcpy(&bits, &f, sizeof bits);
  initial(cell, bits);
}

Fnct* ScriptBuilder::fnct(const char* name, int result, const Asm& code, int locals, std::vector<int> params) {
  Fnct* f = new Fnct(eString(name), result == T_VOID ? nullptr : type(result));
  f->setData(code.bytes.data(), static_cast<int>(code.bytes.size()));
  f->localCells = static_cast<u16>(locals);
  for (int p : params) f->params.add(type(p));
  f->modifiers = 0;
  return f;
}

Fnct* ScriptBuilder::special(State* s, int slot, const Asm& code, int locals) {
  Fnct* f = fnct(_StdFnDescription[slot], T_VOID, code, locals);
  f->functionIndex = static_cast<u16>(slot);
  s->specialFunctions[slot] = f;
  return f;
}

namespace {

void setSlot(State* s, int slot, u16 kept, u16 index) {
  while (s->functionIndexes.length() <= slot) s->functionIndexes.add(kNoFnct);
  if (s->functionIndexes[slot] != kept) return;
  s->functionIndexes[slot] = index;
  for (State* c : s->children) setSlot(c, slot, kept, index);
}

}  // namespace

void ScriptBuilder::slot(State* s, int slot, Fnct* f) {
  f->functionIndex = static_cast<u16>(Fnct::kFirstSlot + slot);
  script->functions.add(f);
  while (s->functionIndexes.length() <= slot) s->functionIndexes.add(kNoFnct);
  setSlot(s, slot, s->functionIndexes[slot], static_cast<u16>(script->functions.length() - 1));
}

int ScriptBuilder::shiftTarget(State* from, State* target, State* common) {
  from->shiftTargets.add({static_cast<u16>(target->index), static_cast<u16>(common->index)});
  return from->shiftTargets.length() - 1;
}

Property* ScriptBuilder::prop(State* s, int g, const char* name, int fieldOffset) {
  Property* p = new Property(static_cast<short>(text(name)));
  p->setGadgetIdx(g);
  p->fieldOffset = fieldOffset;
  s->addProp(p);
  return p;
}

Property* ScriptBuilder::misc(const char* name) {
  Property* p = new Property(static_cast<short>(text(name)));
  script->addProp(p);
  return p;
}

When* ScriptBuilder::when(State* s, When* w, const Asm& code) {
  if (!code.bytes.empty()) w->block = fnct("<when>", T_VOID, code);
  s->whens.add(w);
  return w;
}

// ---- KitProbe ----

std::string& journal() {
  static std::string j;
  return j;
}

std::string take() { return std::exchange(journal(), {}); }

namespace {

void note(const Gadget* g, const std::string& what) { journal() += std::string(*g->name) + "." + what + " "; }

std::string stateName(State* s) { return s ? std::string(*s->name) : std::string("-"); }

// ":1.5", ":1,2", ":1,2,3", ":text", ":<class>" or nothing.
std::string describe(const eRefCounter* param) {
  auto num = [](float f) {
    std::string t = std::to_string(f);
    t.erase(t.find_last_not_of('0') + 1);
    if (t.back() == '.') t.pop_back();
    return t;
  };
  if (!param) return "";
  if (param->instanceOf(&eFloat::_TypeInfo)) return ":" + num(static_cast<const eFloat*>(param)->value);
  if (param->instanceOf(&eFloatPair::_TypeInfo)) {
    const eFloatPair* p = static_cast<const eFloatPair*>(param);
    return ":" + num(p->a) + "," + num(p->b);
  }
  if (param->instanceOf(&eFloatTriple::_TypeInfo)) {
    const eFloatTriple* t = static_cast<const eFloatTriple*>(param);
    return ":" + num(t->x) + "," + num(t->y) + "," + num(t->z);
  }
  if (param->instanceOf(&eString2::_TypeInfo)) return ":" + std::string(*static_cast<const eString2*>(param)->value);
  return std::string(":<") + param->getType()->getName() + ">";
}

}  // namespace

void KitProbe::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  speedAtBegin = speed;
  note(this, "begin:" + stateName(s));
}
void KitProbe::end(Actor* a, State* s) {
  note(this, "end:" + stateName(s));
  Gadget::end(a, s);
}
bool KitProbe::getStatus(const eString& status, eObject* param) {
  if (status == "isOn") return on;
  if (status == "isAt" && param && param->instanceOf(&eFloat::_TypeInfo))
    return speed == static_cast<eFloat*>(param)->value;
  if (status == "isLabel" && param && param->instanceOf(&eString2::_TypeInfo))
    return label == static_cast<eString2*>(param)->value;
  if (status == "isRef") return param != nullptr;
  return Gadget::getStatus(status, param);
}
void KitProbe::enter(State* s) { note(this, "enter:" + stateName(s)); }
void KitProbe::leave(State* s) { note(this, "leave:" + stateName(s)); }
void KitProbe::shift(State*, ShiftInfo2& info) {
  lastShift = info;
  note(this, "shift");
}
void KitProbe::update(eAnimate*) {
  if (logUpdates) note(this, "update");
  if (shiftInUpdate) {
    shiftInUpdate = false;
    eMsg shiftMe("shiftMe");
    vhandler(&shiftMe);
  }
}
void KitProbe::restart() { note(this, "restart"); }
int KitProbe::dispatch(int code, eObject* param) {
  note(this, "dispatch:" + std::to_string(code) + describe(static_cast<eRefCounter*>(param)));
  return 1;
}
void KitProbe::launch() { note(this, "launch"); }

int KitProbe::hear(eObject* self, eMsg* msg) {
  KitProbe* p = static_cast<KitProbe*>(self);
  note(p, "heard:" + std::string(*msg->name));
  return p->answer;
}

E_FEATURES(kProbeFeatures)
  E_FPROP("speed", KitProbe, speed, 1.5f),
  E_IPROP("count", KitProbe, count, 7),
  E_BPROP("on", KitProbe, on, true),
  E_SPROP("label", KitProbe, label, "none"),
  FeatureDecl::fprop("heard", kPropChanged, 0.0f),
  E_STATUS("isOn"),
  E_MSG("ping"),
  E_MSG("shiftMe"),
E_FEATURES_END

int KitProbe::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kProbeFeatures, self, Gadget::handler);
  KitProbe* p = static_cast<KitProbe*>(self);
  if (msg->equals("ping")) {
    p->lastParam = msg->instanceOf(&eRefMsg::_TypeInfo) ? static_cast<eRefMsg*>(msg)->getParam() : nullptr;
    note(p, "ping" + describe(p->lastParam));
    return 1;
  }
  if (msg->equals("propChanged")) {
    const ePropChangedMsg* m = static_cast<const ePropChangedMsg*>(msg);
    const bool fromProperty = msg->getSender() == m->prop;
    note(p, "propChanged:" + std::string(**m->propName) + "=" + std::to_string(m->prop->getFloatValue(m->actor)) +
                (fromProperty ? "" : "(not from the property)"));
    return 1;
  }
  if (msg->equals("shiftMe") && p->actor) {
    State* inner = p->actor->innermostState();
    const ShiftTarget& t = inner->shiftTargets[p->shiftEntry];
    ShiftInfo2 info{t.tId, t.pId};
    State::shift(inner, info, p->actor);
    return 1;
  }
  return Gadget::handler(self, msg);
}

E_FEATURES(kListeningProbeFeatures)
  E_LISTENER("hit", &KitProbe::hear, Actor),
  FeatureDecl::listener3(nullptr, &KitProbe::hear),
E_FEATURES_END

E_TABLE_HANDLER(KitListener, KitProbe, kListeningProbeFeatures)

// ---- The static pool ----

namespace {

void registerKitGlobals() {
  static KitSharedProbe global;
  if (theStaticPool.findGadget(eString("kitGlobal")) >= 0) return;
  global.setName(eString("kitGlobal"));
  global.mkRef();  // a static object holds a reference to itself, as every pool gadget does
  theStaticPool.registerGadget(&global);
  theStaticPool.registerNode("kitNode", &eNode::_TypeInfo, nullptr, kitNode());
}

}  // namespace

eNode** kitNode() {
  static eNode* node = nullptr;
  return &node;
}

int kitGlobalGadget() {
  registerKitGlobals();
  return theStaticPool.findGadget(eString("kitGlobal"));
}

int kitGlobalNode() {
  registerKitGlobals();
  for (int i = 0; i < theStaticPool.getNodeCount(); ++i)
    if (std::strcmp(theStaticPool.getNode(i).name, "kitNode") == 0) return i;
  return -1;
}

// ---- World ----

Actor* World::actor(Script* s, const char* name, eGroup* parent) {
  Actor* a = new Actor;
  a->setName(name);
  if (s) a->scriptName = s->sourceName;
  a->setScript(s);
  (parent ? parent : scene.get())->attachChild(a, -1);
  return a;
}

Actor* World::running(Script* s, const char* name) {
  Actor* a = actor(s, name);
  a->begin();
  a->launch();
  return a;
}

std::string path(const Actor* a) {
  std::string p;
  for (int d = 0; d < a->pathLength; ++d) {
    if (!p.empty()) p += " ";
    p += a->activePath[d] ? std::string(*a->activePath[d]->name) : std::string("-");
  }
  return p;
}

}  // namespace scriptKit
