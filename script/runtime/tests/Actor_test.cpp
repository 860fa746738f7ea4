// The actor node: its lifecycle, clones, restarts, messages and listeners,
// editables, save-game copies and its archive record.
#include "script/runtime/Actor.h"

#include <gtest/gtest.h>

#include <memory>

#include <sstream>

#include "engine/render/eDrawContext.h"
#include "engine/render/eObserver.h"
#include "foundation/eCRC.h"
#include "foundation/tests/archive_bytes.h"
#include "foundation/tests/deathTest.h"
#include "script/runtime/tests/scriptKit.h"

using namespace scriptKit;

namespace {

// R { A (default, terminal when asked) } with a probe p, a shared probe and
// a few fields.
struct Actors : testing::Test {
  Actors() {
    p = b.gadget(b.root(), "p", &KitProbe::_TypeInfo);
    shared = b.gadget(b.root(), "shared", &KitSharedProbe::_TypeInfo);
    A = b.state("A", b.root(), kModDefault);
    speed = b.field("speed", T_FLOAT, kModEditable);
    count = b.field("count", T_INT, kModEditable | kModPersistent);
    session = b.field("lap", T_INT, kModEditable | kModSession);
    b.initialF(speed, 1.0f);
    b.initial(count, 4);
  }
  Actor* make(const char* scriptName = nullptr) {
    a = w.actor(b.script);
    if (scriptName) a->scriptName = scriptName;
    return a;
  }

  ScriptBuilder b{"R"};
  World w;
  State* A;
  int p, shared, speed, count, session;
  Actor* a = nullptr;
};

TEST_F(Actors, RegistryRecordAndConstruction) {
  EXPECT_STREQ(Actor::_TypeInfo.getName(), "Actor");
  EXPECT_EQ(Actor::_TypeInfo.getUID(), 0x7ea0000u);
  EXPECT_EQ(Actor::_TypeInfo.getParent(), &ePivot::_TypeInfo);
  const int live = Actor::_InstanceCount;
  eRef<Actor> x = new Actor;
  EXPECT_EQ(Actor::_InstanceCount, live + 1);
  EXPECT_EQ(x->getAttackMultiplier(), 1.0f);
  EXPECT_EQ(x->getDegradationDist(), 0.0f);
  EXPECT_EQ(x->frameTop, x->frames);
  EXPECT_EQ(x->pathLength, 0);
  // Without a script every operation is accepted and does nothing.
  x->begin();
  x->launch();
  x->updatePivot(1);
  x->restart(nullptr);
  EXPECT_FALSE(x->hasFlags(Actor::kBegun));
  EXPECT_FALSE(x->isInState("A"));
  EXPECT_EQ(x->findGadget(&KitProbe::_TypeInfo), nullptr);
  EXPECT_TRUE(x->isReplicable());
  EXPECT_FALSE(x->isNotSimulated());
  x->end();
  x = nullptr;
  EXPECT_EQ(Actor::_InstanceCount, live);
}

TEST_F(Actors, BeginRunsOncePerPairing) {
  make();
  take();
  a->begin();
  a->begin();
  EXPECT_EQ(take(), "p.begin:R shared.begin:R ");
  EXPECT_EQ(theActors.find(a), theActors.length() - 1);
  EXPECT_EQ(a->cells[count].i, 4);
  a->end();
  EXPECT_EQ(take(), "p.end:R shared.end:R ");
  EXPECT_LT(theActors.find(a), 0);
  EXPECT_TRUE(a->cells.isEmpty());
  a->begin();
  EXPECT_EQ(take(), "p.begin:R shared.begin:R ");
  a->end();
  a->end();
  EXPECT_EQ(take(), "p.end:R shared.end:R ");
}

TEST_F(Actors, AClonedActorBeginsOnItsOwn) {
  make();
  a->begin();
  a->launch();
  a->setDegradationDist(100);
  a->nodeRefs.add(a);
  eCloner cloner;
  eRef<Actor> copy = cloner.clone(a);
  EXPECT_FALSE(copy->hasFlags(Actor::kBegun));
  EXPECT_EQ(copy->script.get(), a->script.get());
  EXPECT_EQ(copy->scriptName, a->scriptName);
  ASSERT_EQ(copy->gadgets.length(), 2);
  EXPECT_NE(copy->gadgets[p].get(), a->gadgets[p].get());
  EXPECT_EQ(copy->gadgets[p]->getType(), &KitProbe::_TypeInfo);
  EXPECT_EQ(copy->gadgets[p]->name, "p");
  EXPECT_EQ(copy->gadgets[shared].get(), a->gadgets[shared].get());  // clones to itself
  ASSERT_EQ(copy->nodeRefs.length(), a->nodeRefs.length());
  EXPECT_EQ(copy->nodeRefs[0], nullptr);
  EXPECT_EQ(copy->getDegradationDist(), 0.0f);
  EXPECT_TRUE(copy->cells.isEmpty());
  EXPECT_EQ(copy->pathLength, 0);
}

TEST_F(Actors, GadgetsAreMadePerActorExceptThoseThatCloneToThemselves) {
  Actor* first = make();
  Actor* second = make();
  EXPECT_NE(first->gadgets[p].get(), second->gadgets[p].get());
  EXPECT_EQ(first->gadgets[shared].get(), second->gadgets[shared].get());
  EXPECT_EQ(b.root()->gadgetDecls[shared].shared.get(), first->gadgets[shared].get());
  EXPECT_EQ(first->gadgets[p]->name, "p");
}

TEST_F(Actors, RestartKeepsSessionFieldsAndTerminalActors) {
  b.script->signalHandlers.add(SignalHandler{eString("*/x"), eString("go"), 0, nullptr});
  make("R.def?lap=5&count=9");
  NodeRefLinker::_LinkMode = NodeRefLinker::kSilent;  // a receiver that links to nobody
  a->begin();
  NodeRefLinker::_LinkMode = NodeRefLinker::kFatal;
  a->launch();
  EXPECT_EQ(a->cells[session].i, 5);
  EXPECT_EQ(a->cells[count].i, 9);
  a->cells[session] = Cell::ofInt(6);
  a->cells[count] = Cell::ofInt(1);
  a->signalReceivers[0].received = 3;
  a->setFlags(Actor::kAwake | eNode::kVisible, false);
  take();
  a->restart(nullptr);
  EXPECT_EQ(take(), "p.restart shared.restart ");
  EXPECT_EQ(a->cells[session].i, 6);  // the session field survives, its editable is not applied again
  EXPECT_EQ(a->cells[count].i, 9);    // the others start again, editables applied
  EXPECT_EQ(a->pathLength, 0);
  EXPECT_TRUE(a->hasFlags(Actor::kAwake | eNode::kVisible));
  EXPECT_EQ(a->signalReceivers[0].received, 0);
  EXPECT_EQ(a->ownerTag(), -1);

  // A terminal actor keeps its fields, path and visibility.
  a->launch();
  A->modifiers |= kModTerminal;
  a->commitPivot();
  EXPECT_TRUE(a->isTerminal());
  a->cells[count] = Cell::ofInt(2);
  a->setFlags(eNode::kVisible, false);
  a->setOwnerTag(12);
  a->signalReceivers[0].received = 3;
  a->restart(nullptr);
  EXPECT_EQ(a->cells[count].i, 2);
  EXPECT_EQ(path(a), "R A");
  EXPECT_FALSE(a->hasFlags(eNode::kVisible));
  EXPECT_EQ(a->signalReceivers[0].received, 0);
  EXPECT_EQ(a->ownerTag(), -1);
  EXPECT_EQ(a->getOwner(), nullptr);
  take();
  a->launch();
  a->postRestart();
  EXPECT_EQ(take(), "");  // skipped while terminal
  a->begin();             // a new begin clears the terminal bit
  EXPECT_FALSE(a->isTerminal());
}

TEST_F(Actors, PersistentScriptsAndTerminalPathsMakeTheLaunchTerminal) {
  make();
  a->begin();
  a->launch();
  EXPECT_FALSE(a->isTerminal());
  b.script->modifiers |= kModPersistent;
  make();
  a->begin();
  a->launch();
  EXPECT_TRUE(a->isTerminal());
}

TEST_F(Actors, PostRestartAndCalliRunScriptLevelFunctions) {
  const int got = b.field("got", T_INT);
  b.slot(b.root(), 1, b.fnct("postRestart", T_VOID, Asm().pushI(8).putField(got)));
  b.slot(b.root(), 2, b.fnct("chapter", T_VOID, Asm().load(-1).putField(count), 0, {T_INT}));
  make();
  a->begin();
  a->launch();
  a->postRestart();
  EXPECT_EQ(a->cells[got].i, 8);
  calli(a, 2, 5);
  EXPECT_EQ(a->cells[count].i, 5);
  EXPECT_EQ(a->stackTop, a->stack);
}

TEST_F(Actors, EditablesFromTheScriptName) {
  const int flag = b.field("on", T_BOOL, kModEditable);
  b.field("wide", T_VEC3F, kModEditable);
  const int after = b.field("after", T_SHORT, kModEditable);
  const int small = b.field("small", T_BYTE, kModEditable);
  b.field("fixed", T_INT);
  struct Case {
    const char* name;
    float speed;
    int count, on, after, small;
    const char* warning;
  } cases[] = {
      {"R.def?speed = 2.5 & count=3", 2.5f, 3, 0, 0, 0, ""},
      {"R.def?count=3&", 1.0f, 3, 0, 0, 0, ""},
      {"R.def?count=3.0", 1.0f, 4, 0, 0, 0, "WARNING: parseEditables: value does not match field 'int count' (fl=1, at '3.0').\n"},
      {"R.def?on=10", 1.0f, 4, 0, 0, 0, "WARNING: parseEditables: value does not match field 'bool on' (fl=0, at '10').\n"},
      {"R.def?on=1&speed=-3", -3.0f, 4, 1, 0, 0, ""},
      {"R.def?after=70000&small=-129", 1.0f, 4, 0, 4464, 127, ""},
      {"R.def?nope=1&count=2", 1.0f, 2, 0, 0, 0, "WARNING: parseEditables: field 'nope' not found ($/a / R.def?nope=1&count=2).\n"},
      {"R.def?fixed=1", 1.0f, 4, 0, 0, 0, "WARNING: parseEditables: field 'int fixed' is not editable'd.\n"},
      {"R.def?wide=1", 1.0f, 4, 0, 0, 0, "WARNING: parseEditables: value does not match field 'vec3f wide' (fl=0, at '1').\n"},
      {"?actor R {}?count=6", 1.0f, 6, 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    make(c.name);
    testing::internal::CaptureStdout();
    a->begin();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.warning) << c.name;
    EXPECT_EQ(a->cells[speed].f, c.speed) << c.name;
    EXPECT_EQ(a->cells[count].i, c.count) << c.name;
    EXPECT_EQ(a->cells[flag].i, c.on) << c.name;
    EXPECT_EQ(a->cells[after].i, c.after) << c.name;
    EXPECT_EQ(a->cells[small].i, c.small) << c.name;
  }
  struct Fatal {
    const char* name;
    const char* message;
  } fatal[] = {
      {"R.def?on=true", "parseEditables: next field '&' separator expected at 'true' \\(while parsing string '\\?on=true'\\)"},
      {"R.def?count 3", "parseEditables: field/value Separator '=' expected at '3' \\(while parsing string '\\?count 3'\\)"},
      {"R.def?=3", "parseEditables: field name expected at '=3' \\(while parsing string '\\?=3'\\)"},
  };
  for (const Fatal& f : fatal) {
    make(f.name);
    EXPECT_EXIT(
        {
          consoleToStderr();
          a->begin();
        },
        testing::ExitedWithCode(1), f.message)
        << f.name;
  }
}

TEST_F(Actors, SimplifiedScriptNames) {
  struct Case {
    const char* name;
    bool strip;
    const char* want;
  } cases[] = {{"a.def?x=1", true, "a.def"},
               {"a.def?x=1", false, "a.def?x=1"},
               {"?actor A {\n state S {}\n}?x=1", true, "?actor A {"},
               {"?actor A { }?x=1", true, "?actor A { }?x=1"},
               {"b.def", true, "b.def"}};
  for (const Case& c : cases) {
    make(c.name);
    EXPECT_EQ(a->getSimplifiedScriptName(c.strip), c.want) << c.name;
  }
  // Messages quote a bounded script name.
  make(std::string(1000, 'x').c_str());
  EXPECT_EQ(a->getScriptNameForMessages().length(), 255);
}

TEST_F(Actors, MessagesGoToListenersThenHandlersThenTheActor) {
  const int hit = b.text("hit"), l = b.gadget(b.root(), "l", &KitListener::_TypeInfo);
  const int got = b.field("got", T_INT);
  b.when(b.root(), new WhenMe(hit), Asm().pushI(1).putField(got));
  make();
  a->begin();
  a->launch();
  KitListener* listener = static_cast<KitListener*>(a->gadgets[l].get());
  // Two listener records, in declaration order, installed before the gadgets begin.
  ASSERT_EQ(a->listeners.length(), 2);
  EXPECT_STREQ(a->listeners[0].name, "hit");
  EXPECT_EQ(a->listeners[0].paramClass, &Actor::_TypeInfo);
  EXPECT_EQ(a->listeners[1].name, nullptr);
  take();
  eRefMsg fromActor(eString("hit"), a);
  EXPECT_EQ(a->vhandler(&fromActor), 1);
  EXPECT_EQ(take(), "l.heard:hit l.heard:hit ");  // both listeners answer -1: on to the handler
  EXPECT_EQ(a->cells[got].i, 1);
  listener->answer = 5;
  EXPECT_EQ(a->vhandler(&fromActor), 5);
  EXPECT_EQ(take(), "l.heard:hit ");
  listener->answer = -1;

  // The actor's own messages, and the pivot's behind them.
  eMsg sleep("sleep"), awake("awake");
  EXPECT_EQ(a->vhandler(&sleep), 1);
  EXPECT_FALSE(a->hasFlags(Actor::kAwake));
  EXPECT_EQ(a->vhandler(&awake), 1);
  EXPECT_TRUE(a->hasFlags(Actor::kAwake));
  eRefMsg move(eString("setLocalPos"), new eFloatTriple(1, 2, 3));
  EXPECT_EQ(a->vhandler(&move), 1);
  EXPECT_EQ(a->getLocalSRP().position.z, 3.0f);
  eMsg pause("pause");
  EXPECT_EQ(a->vhandler(&pause), 1);

  // Options: only "-noxrefs" is the actor's.
  eRefMsg other(eString("parseOption"), new eString2(eString("-lnrl")));
  EXPECT_EQ(Actor::handler(nullptr, &other), -1);
  eRefMsg noXRefs(eString("parseOption"), new eString2(eString("-noxrefs")));
  EXPECT_EQ(Actor::handler(nullptr, &noXRefs), 1);
  EXPECT_TRUE(Actor_NoXRefs);
  Actor_NoXRefs = false;

  // end and setScript empty the listeners.
  a->end();
  EXPECT_TRUE(a->listeners.isEmpty());
}

TEST_F(Actors, ListenerEntriesMatchNameAndParameterClass) {
  static constexpr ListenerFn kNone = nullptr;
  const ListenerEntry any{nullptr, nullptr, kNone, nullptr}, plain{"hit", nullptr, kNone, nullptr},
      withActor{"hit", nullptr, kNone, &Actor::_TypeInfo};
  eRef<Actor> actor = new Actor;
  eMsg hit("hit"), miss("miss");
  eRefMsg hitActor(eString("hit"), actor), hitNull(eString("hit"), nullptr), hitFloat(eString("hit"), new eFloat(1));
  struct Case {
    const char* name;
    const ListenerEntry* entry;
    const eMsg* msg;
    bool want;
  } cases[] = {{"any takes all", &any, &miss, true},       {"plain hit", &plain, &hit, true},
               {"other name", &plain, &miss, false},       {"plain entry, ref message", &plain, &hitActor, false},
               {"actor parameter", &withActor, &hitActor, true}, {"null parameter", &withActor, &hitNull, true},
               {"float parameter", &withActor, &hitFloat, false}, {"class entry, plain message", &withActor, &hit, false}};
  for (const Case& c : cases) EXPECT_EQ(c.entry->canConsume(c.msg), c.want) << c.name;
}

TEST_F(Actors, TheActorsFeatures) {
  std::unique_ptr<FeatureList> list(extractFeatures(&Actor::_TypeInfo));
  EXPECT_NE(list->findFeature("sleep", FK_MSG), nullptr);
  EXPECT_EQ(list->findFeature("setLocalPos", FK_MSG)->typeInfo, &eFloatTriple::_TypeInfo);
  EXPECT_NE(list->findFeature("numTracks", FK_NATIVE_FNCT), nullptr);  // the pivot's follow
  struct Proc {
    const char* name;
    u32 signature;
  } procs[] = {{"getOwner", 9}, {"setDegradationDist", 151}, {"getDegradationDist", 6}, {"setNoDegradation", 1},
               {"enableTwoSidedAlphaDrawing", 1}};
  for (const Proc& p : procs) {
    const Feature* f = list->findFeature(p.name, FK_NATIVE_FNCT);
    ASSERT_NE(f, nullptr) << p.name;
    EXPECT_EQ(_NativeMemberFncts[static_cast<int>(f->data)].signature, p.signature) << p.name;
  }
}

TEST_F(Actors, FindGadgetWalksTheStatesInOrder) {
  State* B = b.state("B", b.root());
  const int inB = b.gadget(B, "inB", &KitListener::_TypeInfo);
  make();
  a->begin();
  EXPECT_EQ(a->findGadget(&KitProbe::_TypeInfo), a->gadgets[p].get());
  EXPECT_EQ(a->findGadget(&KitListener::_TypeInfo), a->gadgets[inB].get());
  EXPECT_EQ(a->findGadget(&Actor::_TypeInfo), nullptr);
  // Gadget::findGadget looks outward only.
  KitProbe* probe = static_cast<KitProbe*>(a->gadgets[p].get());
  EXPECT_EQ(probe->findGadget(b.root(), &KitListener::_TypeInfo), nullptr);
  EXPECT_EQ(probe->findGadget(B, &KitListener::_TypeInfo), a->gadgets[inB].get());
}

TEST_F(Actors, SaveGameCopies) {
  const int pos = b.field("pos", T_VEC3F, kModPersistent);
  const int name = b.field("name", T_STR, kModPersistent);
  b.initial(name, b.text("Bob"));
  make("R.def");
  a->setName("door");
  a->begin();
  a->cells[count] = Cell::ofInt(-5);
  a->cells[pos + 2] = Cell::ofFloat(2.5f);

  // The checksum folds type and name of each persistent field, then the
  // node name and script name.
  unsigned want = 7;
  crcNext(&want, T_INT);
  crcNext(&want, eString("count"));
  crcNext(&want, T_VEC3F);
  crcNext(&want, eString("pos"));
  crcNext(&want, T_STR);
  crcNext(&want, eString("name"));
  crcNext(&want, eString("door"));
  crcNext(&want, eString("R.def"));
  EXPECT_EQ(a->computeSaveGameCrc(7), want);

  unsigned buffer[Actor::E_MAX_PERSISTENT_CELLS] = {};
  EXPECT_EQ(a->copyFieldsToSaveGame(buffer, 10, 128), 15);
  EXPECT_EQ(static_cast<int>(buffer[10]), -5);
  EXPECT_EQ(buffer[14], 0u);  // a string's address is not saved
  a->cells[count] = Cell::ofInt(0);
  buffer[13] = 0x40200000;  // 2.5f
  EXPECT_EQ(a->copySaveGameToFields(buffer, 10, 128), 15);
  EXPECT_EQ(a->cells[count].i, -5);
  EXPECT_EQ(a->cells[pos + 2].f, 2.5f);
  EXPECT_STREQ(*a->cells[name].str(), "Bob");  // kept, not read back

  ScriptBuilder plain("Plain");
  plain.field("x", T_INT);
  Actor* none = w.running(plain.script, "none");
  EXPECT_EQ(none->computeSaveGameCrc(7), 7u);
  EXPECT_EQ(none->copyFieldsToSaveGame(buffer, 3, 128), 3);

  ScriptBuilder one("One");
  one.field("n", T_INT, kModPersistent);
  Actor* single = w.running(one.script, "single");
  EXPECT_EQ(single->copyFieldsToSaveGame(buffer, 126, 128), 127);
  ScriptBuilder vec("Vec");
  vec.field("v", T_VEC3F, kModPersistent);
  Actor* wide = w.running(vec.script, "wide");
  EXPECT_EXIT(
      {
        consoleToStderr();
        wide->copyFieldsToSaveGame(buffer, 126, 128);
      },
      testing::ExitedWithCode(1), "copyFieldsToSaveGame buffer overrun\\.\\.\\.\nptr=126, width=3, E_MAX_PERSISTENT_CELLS=128\\.");
  EXPECT_EXIT(
      {
        consoleToStderr();
        wide->copySaveGameToFields(buffer, 126, 128);
      },
      testing::ExitedWithCode(1), "copySaveGameToFields buffer overrun\nptr=126, width=3, E_MAX_PERSISTENT_CELLS=128\\.");
}

TEST_F(Actors, StrFieldsHoldTheirOwnReference) {
  const int name = b.field("name", T_STR);
  b.initial(name, b.text(""));
  make();
  a->begin();
  {
    eString made = eString::printf("made %d", 1);  // a string nobody else keeps
    a->putStrCell(name, made);
  }
  EXPECT_STREQ(*a->cells[name].str(), "made 1");
  EXPECT_EQ(a->cells[name].str().buffer()->count, 1);
}

TEST_F(Actors, ArchiveRecords) {
  b.node(b.root(), "door", &eNode::_TypeInfo, "");
  make("R.def?count=2");
  eRef<Actor> hold(a);
  a->detach();  // a root without a parent
  a->setName("saved");
  a->setPos({1, 2, 3});
  // The full form: the pivot, a null script, the name, node references, gadgets.
  std::vector<u8> bytes = saveToMemory(a);
  eRef<Actor> loaded = static_cast<Actor*>(loadFromMemory(bytes, 139, 149));
  ASSERT_NE(loaded.get(), nullptr);
  EXPECT_EQ(loaded->script.get(), nullptr);
  EXPECT_EQ(loaded->scriptName, "R.def?count=2");
  EXPECT_EQ(loaded->getName(), "saved");
  ASSERT_EQ(loaded->nodeRefs.length(), 1);
  EXPECT_EQ(loaded->nodeRefs[0], nullptr);
  ASSERT_EQ(loaded->gadgets.length(), 2);
  EXPECT_EQ(loaded->gadgets[p]->getType(), &KitProbe::_TypeInfo);
  EXPECT_EQ(loaded->gadgets[shared]->getRefCount(), 1);

  // The quick-save form: position, rotation, no strings, the script name.
  eArchive ar;
  ar.saveBegin(149, true);
  eObject* root = a;
  ar.serializeObject(root);
  ar.saveClose();
  ArBytes want;
  want.header(149, 2).object(0x7ea0000).f32(1).f32(2).f32(3).f32(0).f32(0).f32(0).f32(1).u32(0).str("R.def?count=2");
  EXPECT_EQ(archiveBytes(ar), want.v);
}

// A child that records the pass requirement and the cull-face sign it is
// drawn with, and the actor's alpha then.
class DrawProbe : public eNode {
 public:
  DrawProbe() {
    setFlags(kVisible | kEnabled | kDrawPass1 | kDrawPass2 | kDrawAnyPass, true);
    setFlags(kNoVFC, true);
  }
  void innerDraw(eDrawContext* dc) override {
    drawn += dc->invertCullFaceSign ? "back " : "front ";
    mask = dc->drawPassMask;
  }
  std::string drawn;
  u32 mask = 0;
};

TEST_F(Actors, DistanceFadeAndTwoSidedAlpha) {
  make();
  DrawProbe* probe = new DrawProbe;
  a->attachChild(probe, -1);
  eObserver eye;
  eDrawContext dc;
  dc.observer = &eye;
  constexpr u32 kOpaque = eNode::kVisible | eNode::kEnabled | eNode::kDrawPass1;
  constexpr u32 kBlended = eNode::kVisible | eNode::kEnabled | eNode::kDrawPass2;
  constexpr u32 kWidened = eNode::kVisible | eNode::kEnabled | eNode::kDrawAnyPass;

  a->setDegradationDist(100);
  EXPECT_EQ(a->getFlags() & eNode::kDrawPasses, eNode::kDrawPass1 | eNode::kDrawPass2);  // visited in both passes
  struct Case {
    float distance;
    u32 pass;
    const char* drawn;  // "" when not drawn
    u32 mask;           // the requirement the children see
    float alpha;
  } cases[] = {
      {50, kOpaque, "front ", kOpaque, 1},      {100, kBlended, "front ", kBlended, 1},
      {356, kBlended, "back front ", kWidened, 0.5f}, {356, kOpaque, "", 0, 0.5f},
      {611, kBlended, "back front ", kWidened, 1.0f / 512}, {612, kBlended, "", 0, 1.0f / 512},
  };
  for (const Case& c : cases) {
    eye.setPos({0, c.distance, 0});
    dc.drawPassMask = c.pass;
    probe->drawn.clear();
    a->outerDraw(&dc);
    EXPECT_EQ(probe->drawn, c.drawn) << c.distance;
    if (*c.drawn) EXPECT_EQ(probe->mask, c.mask) << c.distance;
    EXPECT_FLOAT_EQ(a->getAlpha(), c.alpha) << c.distance;
    EXPECT_EQ(dc.drawPassMask, c.pass) << c.distance;  // restored
    EXPECT_FALSE(dc.invertCullFaceSign);
  }

  // Two-sided alpha: widened in whichever pass while the actor is translucent.
  a->enableTwoSidedAlphaDrawing();
  dc.drawPassMask = kOpaque;
  probe->drawn.clear();
  a->setAlpha(1);
  a->outerDraw(&dc);
  EXPECT_EQ(probe->drawn, "front ");
  a->setAlpha(0.5f);
  probe->drawn.clear();
  a->outerDraw(&dc);
  EXPECT_EQ(probe->drawn, "back front ");
  EXPECT_EQ(probe->mask, kWidened);

  // None: the node's own rule, the group's pass bits.
  a->setNoDegradation();
  probe->setDrawPassMask(eNode::kDrawPass1);
  EXPECT_EQ(a->getFlags() & eNode::kDrawPasses, eNode::kDrawPass1);
  probe->drawn.clear();
  a->setAlpha(1);
  eye.setPos({0, 5000, 0});
  a->outerDraw(&dc);
  EXPECT_EQ(probe->drawn, "front ");
}

TEST_F(Actors, TheActorsDump) {
  const bool subtree = Actor::_IsDumpSubtreeEnabled, scripts = Actor::_IsDumpScriptEnabled;
  static std::string listed;
  const ActorDumpLink kept = actorDumpLink();
  ActorDumpLink listing = kept;
  listing.dumpScript = [](Actor*, Script* s, std::ostream& os, int) {
    listed += std::string(*s->name) + " ";
    os << "<" << s->name << ">\n";
  };
  setActorDumpLink(listing);
  ScriptBuilder derived(b.script, "D");
  make("D.def");
  a->setScript(derived.script);
  a->setName("door");
  a->begin();
  a->launch();
  struct Case {
    bool subtree, scripts;
    std::vector<std::string> parts;  // in order
  } cases[] = {
      {true, true, {"& Actor[Actor]: door, script: D.def\n", "+ Group[Actor]", "  activePath( 2 item(s) ): D::A\n<D>\n--- super ---\n<R>\n"}},
      {false, false, {"& Actor[Actor]: door, script: D.def\n  ", "   ---- dump subtree is disabled ----  \n", "   ---- dump script is disabled ----  \n"}},
  };
  for (const Case& c : cases) {
    Actor::_IsDumpSubtreeEnabled = c.subtree;
    Actor::_IsDumpScriptEnabled = c.scripts;
    std::ostringstream os;
    a->dump(os, 2);
    size_t at = 0;
    for (const std::string& part : c.parts) {
      at = os.str().find(part, at);
      EXPECT_NE(at, std::string::npos) << part << " in\n" << os.str();
    }
  }
  EXPECT_EQ(listed, "D R ");
  eRef<Actor> empty = new Actor;
  std::ostringstream os;
  empty->dump(os, 0);
  EXPECT_NE(os.str().find("          empty actor, no namespace, no states.\n"), std::string::npos);
  Actor::_IsDumpSubtreeEnabled = subtree;
  Actor::_IsDumpScriptEnabled = scripts;
  setActorDumpLink(kept);
}

}  // namespace
