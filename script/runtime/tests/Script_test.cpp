// The compiled script's tables and lookups, its properties and handlers,
// and the update rule of network clients.
#include "script/runtime/Script.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>

#include "foundation/eCRC.h"
#include "foundation/tests/deathTest.h"
#include "script/runtime/tests/scriptKit.h"

using namespace scriptKit;

namespace {

TEST(Scripts, TablesAndLookups) {
  ScriptBuilder b("Door");
  Script* s = b.script;
  EXPECT_EQ(s->strings[0], "disable");
  EXPECT_EQ(s->strings[1], "enable");
  const int before = s->strings.length();
  EXPECT_EQ(s->addString(eString("enable")), 1);
  EXPECT_EQ(s->strings.length(), before);
  EXPECT_EQ(s->findString(eString("nowhere")), -1);
  EXPECT_EQ(s->addSignalSource(eString("opened")), 0);
  EXPECT_EQ(s->addSignalSource(eString("opened")), 0);
  EXPECT_EQ(s->findSignalSource(eString("closed")), -1);

  // Fields: widths decide the first cells; only script-level fields are found.
  State* inner = b.state("Inner", b.root());
  EXPECT_EQ(b.field("pos", T_VEC3F), 0);
  EXPECT_EQ(b.field("speed", T_FLOAT), 3);
  b.field("hidden", T_INT, 0, inner);
  EXPECT_EQ(s->cellCount, 5);
  EXPECT_EQ(s->initialCells.length(), 5);
  EXPECT_EQ(s->fields[1].firstCell(), 3);
  EXPECT_EQ(s->findField("speedX", 5), 1);
  EXPECT_EQ(s->findField("spee", 4), -1);
  EXPECT_EQ(s->findField("hidden", 6), -1);
  EXPECT_EQ(s->fields[2].stateIndex(), inner->index);

  s->modelNodeRefs.add({eString("wheel"), eString("car/wheel")});
  EXPECT_EQ(s->findModelNodeRef(eString("wheel")), 0);
  EXPECT_EQ(s->findModelNodeRef(eString("door")), -1);
  unsigned crc = 9;
  EXPECT_FALSE(s->computeSaveGameCrc(&crc));
  EXPECT_EQ(crc, 9u);
}

TEST(Scripts, MiscPropertiesTakeTheFirstOfTheirName) {
  ScriptBuilder b("Crate");
  Script* s = b.script;
  b.misc("mass")->setIntValue(3);
  Property* again = new Property(static_cast<short>(b.text("mass")));
  again->setIntValue(8);
  s->properties.add(again);  // a second entry of the name: the first wins
  b.misc("xref")->setBoolValue(true);
  b.misc("sphere.radius")->setFloatValue(2.5f);
  b.misc("mesh")->setStringValue(b.text("crate"));
  b.prop(s, 0, "gadgetProp", 8)->setIntValue(5);  // a gadget's property is no misc property
  EXPECT_EQ(s->getMiscIntProp("mass", -1), 3);
  EXPECT_EQ(s->getMiscIntProp("count", -1), -1);
  EXPECT_TRUE(s->getMiscBoolProp("xref", false));
  EXPECT_EQ(s->getMiscFloatProp("sphere.radius", -1), 2.5f);
  EXPECT_STREQ(s->getMiscTextProp("mesh", nullptr), "crate");
  EXPECT_EQ(s->getMiscStringProp("mesh", eString()), "crate");
  EXPECT_EQ(s->getMiscIntProp("gadgetProp", -1), -1);
}

TEST(Scripts, ExtendingScripts) {
  ScriptBuilder base("Actor");
  ScriptBuilder character(base.script, "Character");
  State* walk = character.state("Walk", character.root());
  character.slot(character.root(), 0, character.fnct("f", T_VOID, Asm()));
  ScriptBuilder hero(character.script, "Hero");
  EXPECT_TRUE(hero.script->isKindOf("Actor"));
  EXPECT_TRUE(hero.script->isKindOf(base.script));
  EXPECT_FALSE(character.script->isKindOf("Hero"));
  EXPECT_FALSE(character.script->isKindOf(hero.script));
  EXPECT_EQ(hero.script->getFullInheritancePath(), "Hero extends Character extends Actor");
  EXPECT_EQ(base.script->getFullInheritancePath(), "Actor");
  EXPECT_EQ(getFullInheritancePath(nullptr), "<none>");

  // The clone: every state links to the one it came from; functions are shared.
  Script* h = hero.script;
  ASSERT_EQ(h->states.length(), 2);
  EXPECT_EQ(h->states[0], h);
  EXPECT_EQ(h->states[1]->inherited.get(), walk);
  EXPECT_NE(h->states[1], walk);
  EXPECT_EQ(h->inherited.get(), character.script.get());
  EXPECT_EQ(h->parent.get(), character.script.get());
  EXPECT_EQ(h->functions[0].get(), character.script->functions[0].get());
  EXPECT_TRUE(h->states[1]->gadgetDecls.isEmpty());
  EXPECT_EQ(h->states[1]->getFullName(h), "Hero::Walk");
}

// R { A (default) }: a probe "p" at 0, a probe "g" for sending, fields.
struct Props : testing::Test {
  Props() {
    p = b.gadget(b.root(), "p", &KitProbe::_TypeInfo);
    A = b.state("A", b.root(), kModDefault);
    level = b.field("level", T_FLOAT);
    name = b.field("name", T_STR);
    b.initial(name, b.text("fieldText"));
    std::unique_ptr<FeatureList> list(extractFeatures(&KitProbe::_TypeInfo));
    speedAt = static_cast<int>(list->findFeature("speed")->data);
    labelAt = static_cast<int>(list->findFeature("label")->data);
  }
  KitProbe* probe() const { return static_cast<KitProbe*>(a->gadgets[p].get()); }

  ScriptBuilder b{"R"};
  World w;
  State* A;
  int p, level, name, speedAt, labelAt;
  Actor* a = nullptr;
};

TEST_F(Props, FieldBoundValuesAreReadWhenPushed) {
  Property* speed = b.prop(A, p, "speed", speedAt);
  speed->setField(PT_FLOAT, level);
  Property* label = b.prop(A, p, "label", labelAt);
  label->setField(PT_STRING, name);
  a = w.running(b.script);
  EXPECT_EQ(probe()->speed, 0.0f);
  EXPECT_EQ(probe()->label, "fieldText");
  a->cells[level] = Cell::ofFloat(6);
  A->pshProperties(a);
  EXPECT_EQ(probe()->speed, 6.0f);
  EXPECT_EQ(A->getStringProp(probe(), "label", eString("x")), "fieldText");
  EXPECT_EQ(A->getFloatProp(probe(), "speed", -1), 6.0f);
  EXPECT_EQ(A->getIntProp(probe(), "count", -1), -1);
}

TEST_F(Props, PropChangedComesFromTheProperty) {
  Property* heard = b.prop(A, p, "heard", kPropChanged);
  heard->setFloatValue(2);
  b.misc("mass")->setIntValue(3);  // never written into a gadget
  a = w.running(b.script);
  take();
  b.root()->pshProperties(a);
  A->pshProperties(a);
  EXPECT_EQ(take(), "p.propChanged:heard=2.000000 ");
}

TEST_F(Props, AddPropReplacesInPlace) {
  Property* first = b.prop(A, p, "speed", speedAt);
  b.prop(A, p, "count", 0);
  Property* again = new Property(static_cast<short>(b.text("speed")));
  again->setGadgetIdx(p);
  EXPECT_TRUE(A->addPropAndRetDup(again));  // replaced one written in the script
  EXPECT_EQ(A->properties.length(), 2);
  EXPECT_EQ(A->properties[0].get(), again);
  Property* quiet = new Property(static_cast<short>(b.text("speed")));
  quiet->setGadgetIdx(p);
  again->setExplicit(false);
  EXPECT_FALSE(A->addPropAndRetDup(quiet));
  (void)first;
}

TEST_F(Props, Equality) {
  auto make = [](auto set) {
    eRef<Property> x = new Property(5);
    x->setGadgetIdx(1);
    x->fieldOffset = 8;
    set(x.get());
    return x;
  };
  const float nan = std::nanf("");
  struct Case {
    const char* name;
    eRef<Property> a, b;
    bool want;
  } cases[] = {
      {"same float", make([](Property* x) { x->setFloatValue(1); }), make([](Property* x) { x->setFloatValue(1); }), true},
      {"NaN", make([nan](Property* x) { x->setFloatValue(nan); }), make([nan](Property* x) { x->setFloatValue(nan); }), false},
      {"int vs float", make([](Property* x) { x->setIntValue(1); }), make([](Property* x) { x->setFloatValue(1); }), false},
      {"field-bound only", make([](Property* x) { x->setIntValue(3); }), make([](Property* x) { x->setField(PT_INT, 3); }),
       true},
      {"other gadget", make([](Property* x) { x->setBoolValue(true); }),
       make([](Property* x) {
         x->setBoolValue(true);
         x->setGadgetIdx(2);
       }),
       false},
      {"type none", make([](Property*) {}), make([](Property*) {}), true},
  };
  for (const Case& c : cases) EXPECT_EQ(equals(c.a, c.b), c.want) << c.name;
}

TEST_F(Props, ClonesKeepEncodingAndCloneTheirParent) {
  Property* outer = b.prop(b.root(), p, "speed", speedAt);
  outer->setFloatValue(3);
  Property* inner = b.prop(A, p, "speed", speedAt);
  inner->setFloatValue(5);
  inner->setParent(outer);
  ScriptBuilder d(b.script, "D");
  Property* innerCopy = d.at(A)->properties[0];
  EXPECT_NE(innerCopy, inner);
  EXPECT_EQ(innerCopy->encoding, inner->encoding);
  EXPECT_EQ(innerCopy->fieldOffset, speedAt);
  EXPECT_EQ(innerCopy->getParent(), d.root()->properties[0].get());  // the copy of the parent
  EXPECT_EQ(Property::_TypeInfo.getUID(), eTypeInfo::kNoUID);
  EXPECT_EQ(Property().getKeyIdx(), Property::kUnsetKey);
  EXPECT_EQ(Property().getGadgetIdx(), Script::kMiscGadget);
  EXPECT_TRUE(Property().isExplicit());
}

// R { A (default) { A1 (default) } } with gadgets 0..3 and the handlers under test.
struct Handlers : testing::Test {
  Handlers() {
    for (const char* n : {"g0", "g1", "door", "g3"}) b.gadget(b.root(), n, &KitProbe::_TypeInfo);
    A = b.state("A", b.root(), kModDefault);
    A1 = b.state("A1", A, kModDefault);
    ran = b.field("ran", T_INT);
    hit = b.text("hit");
  }
  Asm mark(int v) { return Asm().pushI(v).putField(ran); }
  // Sends a message named name from sender to the actor: the handler that ran.
  int deliver(const char* name, eObject* sender) {
    a->cells[ran] = Cell::ofInt(0);
    eMsg msg(name);
    sender->send(a, &msg);
    return a->cells[ran].i;
  }

  ScriptBuilder b{"R"};
  World w;
  State *A, *A1;
  int ran, hit;
  Actor* a = nullptr;
};

TEST_F(Handlers, SendersDecideWhichHandlerRuns) {
  ScriptBuilder enemy("Enemy");
  ScriptBuilder orc(enemy.script, "Orc");
  b.when(A1, new WhenGadget(2, b.text("done")), mark(1));
  b.when(A, new WhenGadget(3, b.text("done")), mark(2));
  b.when(A1, new WhenActorClass(b.text("Enemy"), hit), mark(3));
  b.when(A, new WhenMe(hit), mark(4));
  b.when(A1, new WhenMe(b.text("empty")), Asm());
  b.when(b.root(), new WhenWorld(b.text("empty")), mark(5));
  a = w.running(b.script);
  Actor* other = w.running(orc.script, "orc");
  Actor* friendly = w.running(b.script, "friend");
  struct Case {
    const char* name;
    const char* msg;
    eObject* sender;
    int want;
  } cases[] = {
      {"gadget 2's done", "done", a->gadgets[2], 1},
      {"gadget 3's done goes outward", "done", a->gadgets[3], 2},
      {"an extension of Enemy", "hit", other, 3},
      {"another script goes outward", "hit", friendly, 4},
      {"a gadget is no actor class", "hit", a->gadgets[0], 4},
      {"an empty handler still takes it", "empty", other, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(deliver(c.msg, c.sender), c.want) << c.name;
  eMsg unknown("nobody");
  EXPECT_EQ(b.root()->routeMsg(&unknown, a), -1);
}

TEST_F(Handlers, TheFirstMatchingHandlerOfAStateRuns) {
  b.when(A1, new WhenMe(hit), mark(1));
  b.when(A1, new WhenWorld(hit), mark(2));
  a = w.running(b.script);
  EXPECT_EQ(deliver("hit", a), 1);
}

TEST_F(Handlers, ListingsAndEquality) {
  When* door = b.when(A, new WhenGadget(2, b.text("opened")), Asm().op(OP_END));
  When* enemy = b.when(A, new WhenActorClass(b.text("Enemy"), hit), Asm());
  a = w.running(b.script);
  std::ostringstream os;
  door->dump(a, A, os, 2);
  enemy->dump(a, A, os, 0);
  EXPECT_EQ(os.str(), "  when door.opened()\n  numLocals = 0\n  | 0x000: end\nwhen <actor Enemy>.hit()\n");
  EXPECT_EQ(WhenMe(hit).getSenderAsString(a), "me");
  EXPECT_EQ(WhenWorld(hit).getSenderAsString(a), "world");
  WhenMe me1(hit), me2(hit), me3(5);
  WhenWorld world(hit);
  WhenGadget g1(2, hit), g2(2, hit), g3(3, hit);
  EXPECT_TRUE(me1.equals(&me2));
  EXPECT_FALSE(me1.equals(&me3));
  EXPECT_FALSE(me1.equals(&world));
  EXPECT_TRUE(g1.equals(&g2));
  EXPECT_FALSE(g1.equals(&g3));
  EXPECT_EQ(When::_TypeInfo.newObject(), nullptr);
  EXPECT_EQ(WhenGadget::_TypeInfo.getUID(), 0x2205du);
}

// On a network client a remote actor of a script that is not simulated
// updates only its root's simulated gadgets and runs no code.
TEST(Network, RemoteActorsRunOnlySimulatedRootGadgets) {
  static Actor* local = nullptr;
  ScriptBuilder b("R");
  const int sim = b.gadget(b.root(), "sim", &KitProbe::_TypeInfo);
  const int plain = b.gadget(b.root(), "plain", &KitProbe::_TypeInfo);
  State* A = b.state("A", b.root(), kModDefault);
  const int inner = b.gadget(A, "inner", &KitProbe::_TypeInfo);
  const int ran = b.field("ran", T_INT);
  b.special(A, kFnUpdate, Asm().pushI(1).putField(ran));
  b.special(A, kFnStateCode, Asm().pushI(2).putField(ran));
  World w;
  Actor* remote = w.running(b.script, "remote");
  local = w.running(b.script, "local");
  for (Actor* x : {remote, local}) {
    static_cast<KitProbe*>(x->gadgets[sim].get())->simulated = true;
    for (int g : {sim, plain, inner}) static_cast<KitProbe*>(x->gadgets[g].get())->logUpdates = true;
  }
  const ActorNetLink kept = actorNetLink();
  const ActorNetLink client{.isMPClient = [] { return true; }, .localPlayerActor = [] { return local; }};
  setActorNetLink(client);
  take();
  w.frame();
  setActorNetLink(kept);
  EXPECT_EQ(take(), "sim.update sim.update plain.update inner.update ");
  EXPECT_EQ(remote->cells[ran].i, 0);
  EXPECT_EQ(local->cells[ran].i, 2);
  EXPECT_TRUE(remote->isStateCodePending());

  b.script->modifiers |= kModSimulated;  // a simulated script runs in full anywhere
  setActorNetLink(client);
  w.frame();
  setActorNetLink(kept);
  EXPECT_EQ(remote->cells[ran].i, 2);
  EXPECT_TRUE(remote->isReplicable());
  EXPECT_FALSE(remote->isNotSimulated());
}

}  // namespace
