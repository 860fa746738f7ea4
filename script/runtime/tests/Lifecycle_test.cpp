// Gadget creation and the lifecycle walks: begin, end, restart and launch
// over the states, with inherited declarations, property defaults, node
// references and session blocks.
#include <gtest/gtest.h>

#include <memory>

#include "foundation/tests/deathTest.h"
#include "script/runtime/tests/scriptKit.h"

using namespace scriptKit;

namespace {

Asm ping(int text, int gadget) { return Asm().gadget(gadget).send(PK_NONE, text); }

// R { A (default) { A1 (default) }, B } with a probe in R, one in A, one in B.
struct Walks : testing::Test {
  Walks() {
    p = b.gadget(b.root(), "p", &KitProbe::_TypeInfo);
    A = b.state("A", b.root(), kModDefault);
    A1 = b.state("A1", A, kModDefault);
    B = b.state("B", b.root());
    q = b.gadget(A, "q", &KitProbe::_TypeInfo);
    r = b.gadget(B, "r", &KitProbe::_TypeInfo);
    pingText = b.text("ping");
    seen = b.field("seen", T_INT);
  }

  ScriptBuilder b{"R"};
  World w;
  State *A, *A1, *B;
  int p, q, r, pingText, seen;
};

TEST_F(Walks, BeginAndEndGoStateByStateWithTheSessionBlocks) {
  const int lamp = b.node(A, "lamp", &eNode::_TypeInfo, "lamp");
  // The session blocks see the state's gadgets begun and its node references set.
  b.special(A, kFnBeginSession, ping(pingText, q) + Asm().op(OP_GET_NODE).compact(lamp).putField(seen));
  b.special(A, kFnEndSession, ping(pingText, q) + Asm().op(OP_GET_NODE).compact(lamp).putField(seen));
  b.special(B, kFnRestartSession, ping(pingText, r));
  Actor* a = w.actor(b.script);
  eNode* node = new eNode(eString("lamp"), a);
  take();
  a->begin();
  EXPECT_EQ(take(), "p.begin:R q.begin:A q.ping r.begin:B ");
  EXPECT_EQ(a->cells[seen].o, node);
  EXPECT_EQ(a->nodeRefs[lamp], node);
  for (State* slot : a->activePath) EXPECT_EQ(slot, nullptr);  // the walk's slots are cleared
  EXPECT_EQ(a->gadgets[p]->getObjectIndex() != eRefCounter::kNotListed, true);

  a->launch();
  // An entered state's gadgets hear of it first, then those of its owners.
  EXPECT_EQ(take(), "p.launch q.launch r.launch r.ping p.enter:R q.enter:A p.enter:A q.enter:A1 p.enter:A1 ");
  a->restart(nullptr);
  EXPECT_EQ(take(), "p.restart q.restart r.restart ");

  a->cells[seen] = Cell{};
  a->end();
  EXPECT_EQ(take(), "p.end:R q.ping q.end:A r.end:B ");
  EXPECT_EQ(a->nodeRefs[lamp], nullptr);
  EXPECT_EQ(a->gadgets[p]->getObjectIndex(), eRefCounter::kNotListed);
}

TEST_F(Walks, ANodeReferenceAlreadySetIsNotLinkedAgain) {
  const int lamp = b.node(b.root(), "lamp", &eNode::_TypeInfo, "nowhere");
  Actor* a = w.actor(b.script);
  a->nodeRefs[lamp] = a;  // set before begin: kept, so the missing path is never looked up
  a->begin();
  EXPECT_EQ(a->nodeRefs[lamp], a);
}

TEST_F(Walks, DefaultsAndPropertiesReachTheGadgetsBeforeTheyBegin) {
  std::unique_ptr<FeatureList> list(extractFeatures(&KitProbe::_TypeInfo));
  Property* speed = b.prop(A, q, "speed", static_cast<int>(list->findFeature("speed")->data));
  speed->setFloatValue(4);
  b.prop(A, q, "heard", kPropChanged)->setFloatValue(2);
  b.prop(A, q, "count", kPropUndelivered)->setIntValue(99);
  Actor* a = w.actor(b.script);
  KitProbe* probe = static_cast<KitProbe*>(a->gadgets[q].get());
  take();
  a->begin();
  EXPECT_EQ(probe->speedAtBegin, 4.0f);  // default 1.5 written, then the state's value
  EXPECT_EQ(probe->count, 7);             // the default; the property is not delivered
  EXPECT_TRUE(probe->on);
  EXPECT_EQ(probe->label, "none");
  EXPECT_EQ(take(), "p.begin:R q.propChanged:heard=2.000000 q.begin:A r.begin:B ");
  EXPECT_EQ(b.root()->getFloatProp(probe, "speed", -1), -1.0f);  // only the state's own list
  EXPECT_EQ(A->getFloatProp(probe, "speed", -1), 4.0f);
}

TEST_F(Walks, InheritedDeclarationsComeFirstWithTheDerivedStates) {
  ScriptBuilder d(b.script, "D");
  const int own = d.gadget(d.at(A), "own", &KitProbe::_TypeInfo);
  Actor* a = w.actor(d.script);
  ASSERT_EQ(a->gadgets.length(), 4);
  EXPECT_NE(a->gadgets[q].get(), nullptr);
  take();
  a->begin();
  EXPECT_EQ(take(), "p.begin:D q.begin:A own.begin:A r.begin:B ");  // the derived script's states
  EXPECT_EQ(a->gadgets[q]->actor, a);
  EXPECT_EQ(static_cast<KitProbe*>(a->gadgets[own].get())->speedAtBegin, 1.5f);
  a->end();
  EXPECT_EQ(take(), "p.end:D q.end:A own.end:A r.end:B ");
}

TEST_F(Walks, AClassThatCannotBeMadeIsFatal) {
  b.gadget(b.root(), "abstract", &Gadget::_TypeInfo);
  EXPECT_EXIT(
      {
        consoleToStderr();
        w.actor(b.script);
      },
      testing::ExitedWithCode(1), "Class Gadget cannot be instantiated\\.");
}

TEST_F(Walks, SetScriptRebuildsTheArrays) {
  b.node(b.root(), "n", &eNode::_TypeInfo, "");
  Actor* a = w.actor(b.script);
  EXPECT_EQ(a->gadgets.length(), 3);
  EXPECT_EQ(a->nodeRefs.length(), 1);
  ScriptBuilder other("O");
  other.gadget(other.root(), "only", &KitSharedProbe::_TypeInfo);
  a->setScript(other.script);
  EXPECT_EQ(a->gadgets.length(), 1);
  EXPECT_TRUE(a->nodeRefs.isEmpty());
  a->setScript(nullptr);
  EXPECT_TRUE(a->gadgets.isEmpty());
  EXPECT_EQ(a->script.get(), nullptr);
}

}  // namespace
