// The debug aids: the property dumper, the bytecode listing, the dump
// manager's masks and scene walk, and the actor listing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>

#include "foundation/tests/deathTest.h"
#include "script/runtime/listing/ActorListing.h"
#include "script/runtime/gadgets/Anim.h"
#include "script/runtime/listing/PropDumper.h"
#include "script/runtime/gadgets/Timer.h"
#include "script/runtime/listing/eDumpMgr.h"
#include "script/model/trackOptimizer.h"
#include "script/runtime/tests/scriptKit.h"

using namespace scriptKit;

namespace {

const std::string kSeparator = "// ----------------------------------------------------------------------------\n";

// A gadget with a node and a gadget property.
class Holder : public Gadget {
 public:
  E_CLASS(Holder)
  E_HANDLER()
  eNode* target = nullptr;
  Gadget* helper = nullptr;
};

}  // namespace

E_REGISTER(Holder, Gadget, 0x7E5A0701);

namespace {

E_FEATURES(kHolderFeatures)
  E_NPROP("target", Holder, target, eNode),
  E_GPROP("helper", Holder, helper, Gadget),
E_FEATURES_END

E_TABLE_HANDLER(Holder, Gadget, kHolderFeatures)

TEST(PropDumper, ListsTheMemberPropertiesOfAGadget) {
  ScriptBuilder b("R");
  State* A = b.state("A", b.root(), kModDefault);
  const int p = b.gadget(b.root(), "probe", &KitProbe::_TypeInfo);
  const int h = b.gadget(b.root(), "holder", &Holder::_TypeInfo);
  const int t = b.gadget(b.root(), "timer", &Timer::_TypeInfo);
  (void)A;
  World w;
  Actor* a = w.running(b.script);
  static_cast<Holder*>(a->gadgets[h].get())->helper = a->gadgets[p];
  PropDumper dumper;
  struct Case {
    int gadget;
    std::string lines;
  } cases[] = {
      {p, "  bool on = true\n float speed = 1.5\n   int count = 7\n   str label = none\n"},
      {h, "  node target = <none>\ngadget helper = probe\n"},
      {t, ""},
  };
  for (const Case& c : cases) {
    Gadget* g = a->gadgets[c.gadget];
    eRefMsg msg(eString("dumpProps"), g);
    testing::internal::CaptureStdout();
    EXPECT_EQ(dumper.vhandler(&msg), 1);
    const std::string head = "dumping props for " + std::string(g->getType()->getName()) + " " + std::string(*g->name) +
                             "\nactor state: R::A\n";
    std::string out = testing::internal::GetCapturedStdout();
    // The order of the lines is the class's declaration order; compare as sets.
    EXPECT_EQ(out.substr(0, kSeparator.size() + head.size()), kSeparator + head) << c.lines;
    EXPECT_EQ(out.size(), 2 * kSeparator.size() + head.size() + c.lines.size()) << out;
    for (size_t at = 0, end; (end = c.lines.find('\n', at)) != std::string::npos; at = end + 1)
      EXPECT_NE(out.find(c.lines.substr(at, end - at + 1)), std::string::npos) << out;
  }
  eMsg plain("dumpProps");
  EXPECT_EQ(dumper.vhandler(&plain), -1);
}

// R { B } with a shift entry to B, a text, a signal source and a model node.
struct Listing : testing::Test {
  Listing() {
    B = b.state("B", b.root());
    entry = b.shiftTarget(b.root(), B, b.root());
    b.script->addSignalSource(eString("go"));
    b.script->modelNodeRefs.add({eString("wheel"), eString("car/wheel")});
  }
  std::string list(const Asm& code, bool withScript, bool addresses = false) {
    eRef<Fnct> f = b.fnct("f", T_VOID, code, 2);
    std::ostringstream os;
    f->dump(withScript ? b.script.get() : nullptr, withScript ? b.root() : nullptr, os, 2, addresses);
    return os.str();
  }
  ScriptBuilder b{"R"};
  State* B;
  int entry;
};

TEST_F(Listing, OneLinePerInstruction) {
  const int text = b.text("a\nb"), ping = b.text("ping");
  Asm code;
  const int skip = code.label(), top = code.label();
  code.bind(top)
      .byte(OP_PUSH_I).byte(1).byte(0).byte(0).byte(0)
      .pushF(1.5f)
      .pushT(text)
      .load(-1)
      .store(0, 3)
      .getField(3)
      .gadget(0)
      .status(PK_FLOAT, ping)
      .send(PK_NONE, ping)
      .op(OP_SIGNAL).compact(0)
      .op(OP_MDL_SHOW).byte(0)
      .op(OP_INVOKE).compact(14)
      .fnInvoke(2, 1, T_INT)
      .shift(entry, 10, 25, 50)
      .jump(OP_BF, skip)
      .op(113)
      .bind(skip)
      .jump(OP_BK, top)
      .op(OP_IADD)
      .op(OP_END);
  EXPECT_EQ(list(code, true),
            "  numLocals = 2\n"
            "  | 0x000: push_i 1\n"
            "  | 0x005: push_f 1.5\n"
            "  | 0x00A: push_t \"a\\nb\"\n"
            "  | 0x00C: load #-1\n"
            "  | 0x00E: store3 #0\n"
            "  | 0x010: get_field #3\n"
            "  | 0x012: get_gadget #0\n"
            "  | 0x014: status ping(n)\n"
            "  | 0x016: send ping()\n"
            "  | 0x018: signal go()\n"
            "  | 0x01A: show wheel\n"
            "  | 0x01C: invoke sqrtf\n"
            "  | 0x01E: fn_invoke #2 (1 cells, retType=int)\n"
            "  | 0x022: shift R::B[10, 25, 50](using R)[tId=1, pId=0]\n"
            "  | 0x027: bf +1 [0x02B]\n"
            "  | 0x02A: \n"
            "  | 0x02B: bk -46 [0x000]\n"
            "  | 0x02E: iadd\n"
            "  | 0x02F: end\n");
  // Without a script: numbers.
  const std::string bare = list(Asm().pushT(text).shift(entry).status(PK_NONE, ping), false);
  EXPECT_EQ(bare, "  numLocals = 2\n  | 0x000: push_t " + std::to_string(text) + "\n  | 0x002: shift #0\n" +
                      "  | 0x004: status " + std::to_string(ping) + "()\n");
  const std::string addressed = list(Asm().op(OP_NOP), true, true);
  EXPECT_EQ(addressed.find("  0x"), 16u);  // after "  numLocals = 2\n"
  EXPECT_EQ(addressed.substr(28), "| 0x000: nop\n");
}

TEST_F(Listing, HeadersAndUnknownInstructions) {
  eRef<Fnct> f = b.fnct("speed", T_FLOAT, Asm(), 0, {T_INT, T_VEC3F});
  eRef<Fnct> g = b.fnct("stop", T_VOID, Asm());
  std::ostringstream os;
  f->dumpHeader(os, 4);
  g->dumpHeader(os, 0);
  EXPECT_EQ(os.str(), "    float speed( int, vec3f )\nvoid stop()\n");
  for (int op : {0, 136, 255})
    EXPECT_EXIT(
        {
          consoleToStderr();
          list(Asm().op(op), true);
        },
        testing::ExitedWithCode(1), *eString::printf("unknown op 0x%02X", op));
}

TEST(DumpMasks, ParsedFromTheOptionText) {
  eDumpMaskSet set;
  testing::internal::CaptureStdout();
  set.reparse(" hero.def ;\"Crate\"; ;enemy;;*/Door.DEF");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "SCRIPT_NAME: '*hero.def'\nACTOR_NAME: 'crate'\nCLASS_NAME: 'enemy'\nSCRIPT_NAME: '*/door.def'\n");
  ASSERT_EQ(set.masks.length(), 4);
  testing::internal::CaptureStdout();
  set.reparse("\"\"");  // empty quotes: an empty actor-name mask
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(set.masks.length(), 1);
  EXPECT_EQ(set.masks[0].kind, eDumpMaskSet::ACTOR_NAME);
}

TEST(DumpMasks, MatchActorsByNameScriptAndClass) {
  ScriptBuilder base("Enemy");
  base.script->setSourceName(eString("scripts/Enemy.def"));
  ScriptBuilder derived(base.script, "Troll");
  derived.script->setSourceName(eString("scripts/Troll.def"));
  World w;
  Actor* troll = w.actor(derived.script, "Troll01");
  struct Case {
    const char* masks;
    bool want;
  } cases[] = {
      {"\"troll01\"", true}, {"\"troll\"", false},     {"\"troll*\"", true},  {"troll.def", true},
      {"enemy.def", true},   {"hero.def", false},     {"enemy", true},       {"TROLL", true},
      {"tro", false},        {"hero;\"troll01\"", true},
  };
  for (const Case& c : cases) {
    eDumpMaskSet set;
    testing::internal::CaptureStdout();
    set.reparse(c.masks);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(set.match(troll), c.want) << c.masks;
  }
  eRef<Actor> bare = new Actor;
  bare->setName("x");
  eDumpMaskSet set;
  testing::internal::CaptureStdout();
  set.reparse("x.def;x");
  testing::internal::GetCapturedStdout();
  EXPECT_FALSE(set.match(bare));  // no script: no script or class names
}

TEST(DumpManager, TheSceneWalkSetsTraceBitsAndAttachesDumpersOnce) {
  ScriptBuilder hero("Hero"), crate("Crate");
  hero.script->setSourceName(eString("scripts/hero.def"));
  hero.state("Idle", hero.root(), kModDefault);
  World w;
  Actor* h = w.running(hero.script, "hero");
  Actor* c = w.running(crate.script, "crate");
  h->actorFlags |= Actor::kStateCodePending;
  eDumpMgr mgr;
  testing::internal::CaptureStdout();
  mgr.setADMask("hero.def");
  mgr.setMDMask("\"crate\"");
  mgr.setSDMask("hero");
  for (int i = 0; i < 2; ++i) {
    mgr.beginAll();
    ASSERT_EQ(mgr.dumpers.length(), 1);
    EXPECT_EQ(mgr.dumpers[0]->actor, h);
  }
  EXPECT_EQ(h->dumpSwitches(), Actor::kDumpAnims | Actor::kDumpStates);
  EXPECT_EQ(c->dumpSwitches(), Actor::kDumpMessages);
  EXPECT_TRUE(h->isStateCodePending());  // other bits stay
  mgr.setADMask("nobody");
  mgr.beginAll();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(mgr.dumpers.isEmpty());
  EXPECT_EQ(h->dumpSwitches(), Actor::kDumpStates);
  EXPECT_EQ(out.substr(0, 29), "SCRIPT_NAME: '*hero.def'\nACTO");
  EXPECT_NE(out.find(std::string(78, '-') + "\n"), std::string::npos);
  // Traced actors still take their messages and state changes.
  eMsg sleep("sleep");
  EXPECT_EQ(c->vhandler(&sleep), 1);
}

TEST(ActorListing, OneLinePerKindOfActor) {
  ASSERT_TRUE(theActors.isEmpty());
  ScriptBuilder barrel("Barrel"), door("Door");
  barrel.misc("mesh")->setStringValue(barrel.text("barrel"));
  door.misc("mesh")->setStringValue(door.text("a_long_door_mesh_name"));
  const int anim = door.gadget(door.root(), "anim", &Anim::_TypeInfo);
  std::unique_ptr<FeatureList> list(extractFeatures(&Anim::_TypeInfo));
  door.prop(door.root(), anim, "prefix", static_cast<int>(list->findFeature("prefix", FK_PROP)->data))
      ->setStringValue(door.text("Enm_Jet_Pak_"));
  World w;
  for (const char* name : {"b1", "b2", "b3"}) w.running(barrel.script, name)->scriptName = "Scripts/Barrel.def?hp=3";
  w.running(door.script, "door")->scriptName = "scripts\\Door.def";
  testing::internal::CaptureStdout();
  dumpTheActors();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), kSeparator + "theActors.length() = 4\n" +
                                                        "  3 x          barrel|     - scripts\\barrel.def\n" +
                                                        "  1 x _door_mesh_name|jet_ - scripts\\door.def\n" +
                                                        kSeparator);
  eRef<Actor> empty = new Actor;
  EXPECT_EQ(getMeshOrModelName(empty), "");
  EXPECT_EQ(getAnimPrefix(empty), "");
  trackOptimizer::dropAll();  // the door's prefix registered it
}

}  // namespace
