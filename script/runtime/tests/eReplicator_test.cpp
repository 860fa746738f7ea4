// Event replication: what a frame holds byte for byte, what is left out, how
// frames are played back, and the bad frames a peer could send.
#include "script/runtime/eReplicator.h"

#include <gtest/gtest.h>

#include "engine/scene/eKeyToggles.h"
#include "foundation/platform/gle.h"
#include "foundation/tests/deathTest.h"
#include "script/runtime/StaticPool.h"
#include "foundation/eMsg.h"
#include "script/runtime/tests/scriptKit.h"

using namespace scriptKit;

namespace {

std::vector<u8> bytesOf(const eRplBuffer& b) { return {b.data, b.data + b.length}; }

// Big-endian frame bytes by hand.
struct Wire {
  std::vector<u8> v;
  Wire& b(int x) {
    v.push_back(static_cast<u8>(x));
    return *this;
  }
  Wire& s(int x) { return b(x >> 8).b(x); }
  Wire& f(float x) {
    u32 bits;
    std::memcpy(&bits, &x, 4);
    return s(static_cast<int>(bits >> 16)).s(static_cast<int>(bits & 0xFFFF));
  }
  // The frame: its length first.
  std::vector<u8> frame() const {
    std::vector<u8> out{static_cast<u8>((v.size() + 2) >> 8), static_cast<u8>(v.size() + 2)};
    out.insert(out.end(), v.begin(), v.end());
    return out;
  }
};

// R { A (default), B } with a probe p, run by one begun actor.
struct Replication : testing::Test {
  Replication() {
    p = b.gadget(b.root(), "p", &KitProbe::_TypeInfo);
    A = b.state("A", b.root(), kModDefault);
    B = b.state("B", b.root());
    ping = b.text("ping");
    a = w.running(b.script);
    take();
  }
  void TearDown() override {
    if (theReplicator.isRecording()) theReplicator.endFrame();
  }
  // Runs code in A, recording into buffer.
  void record(const Asm& code) {
    eRef<Fnct> f = b.fnct("block", T_VOID, code);
    ShiftInfo2 info;
    Fnct::exec(info, f, a, A, false);
  }
  Gadget* probe() const { return a->gadgets[p]; }
  u16 actorIndex() const { return static_cast<u16>(theActors.find(a)); }

  ScriptBuilder b{"R"};
  World w;
  State *A, *B;
  int p, ping;
  Actor* a;
  eRplBuffer buffer;
};

TEST_F(Replication, EmptyFrames) {
  buffer.reset();
  EXPECT_EQ(bytesOf(buffer), (std::vector<u8>{0x00, 0x02}));
  theReplicator.beginFrame(&buffer);
  theReplicator.endFrame();
  EXPECT_EQ(bytesOf(buffer), (std::vector<u8>{0x00, 0x02}));
  EXPECT_FALSE(theReplicator.isRecording());
}

// The developer curve page 7 of the backslash key plots each frame's size.
TEST_F(Replication, FrameSizeIsPlottedOnItsDeveloperPage) {
  const struct {
    int toggles;
    bool plotted;
  } cases[] = {{7, true}, {20, true}, {6, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.toggles);
    userYName = nullptr;
    userYData = -1.0f;
    esetKeyToggleCount('\\', static_cast<unsigned char>(c.toggles));
    theReplicator.beginFrame(&buffer);
    record(Asm().gadget(p).pushF(1).pushF(2).send(PK_FLOAT2, ping));
    theReplicator.endFrame();
    ASSERT_GT(buffer.length, 8);
    if (c.plotted) {
      EXPECT_STREQ(userYName, "dataSize / 4");
      EXPECT_EQ(userYData, static_cast<float>(buffer.length / 4));
    } else {
      EXPECT_EQ(userYName, nullptr);
      EXPECT_EQ(userYData, -1.0f);
    }
  }
  esetKeyToggleCount('\\', 0);
  userYName = nullptr;
  userYData = 0.0f;
}

TEST_F(Replication, EventsCarryOnlyTheFieldsThatChanged) {
  theReplicator.beginFrame(&buffer);
  record(Asm().gadget(p).pushF(1).pushF(2).send(PK_FLOAT2, ping).gadget(p).pushF(3).pushF(4).send(PK_FLOAT2, ping));
  theReplicator.endFrame();
  const u16 object = probe()->getObjectIndex();
  // The first event carries the fields that are not 0.
  Wire fields;
  int header = 4 * 2;  // a float pair, a script message
  for (const auto& [bit, value] : {std::pair{0x20, static_cast<int>(A->index)}, std::pair{0x40, static_cast<int>(actorIndex())},
                                  std::pair{0x80, static_cast<int>(object)}})
    if (value) {
      header |= bit;
      fields.s(value);
    }
  Wire want;
  want.b(header).s(ping);
  want.v.insert(want.v.end(), fields.v.begin(), fields.v.end());
  want.f(1).f(2);
  const size_t first = want.v.size();
  want.b(4 * 2).s(ping).f(3).f(4);  // nothing changed: 1 + 2 + 8 bytes
  EXPECT_EQ(want.v.size() - first, 11u);
  EXPECT_EQ(bytesOf(buffer), want.frame());
}

TEST_F(Replication, WhatIsLeftOutOfEvents) {
  const int pool = kitGlobalGadget();
  const int long256 = b.text(std::string(256, 'x').c_str()), long255 = b.text(std::string(255, 'y').c_str());
  a->nodeRefs.add(a);  // the actor as a node: "enable" to nodes is local
  struct Case {
    const char* name;
    Asm code;
    bool recorded;
  } cases[] = {
      {"enable to a node", Asm().op(OP_GET_NODE).compact(0).send(PK_NONE, 1), false},
      {"disable to a gadget", Asm().gadget(p).send(PK_NONE, 0), true},
      {"a static-pool gadget", Asm().op(OP_GET_GLOBAL_GADGET).compact(pool).send(PK_NONE, ping), false},
      {"a text over 255 bytes", Asm().gadget(p).pushT(long256).send(PK_STR, ping), false},
      {"a text of 255 bytes", Asm().gadget(p).pushT(long255).send(PK_STR, ping), true},
      {"a static-pool gadget as parameter", Asm().gadget(p).op(OP_GET_GLOBAL_GADGET).compact(pool).send(PK_REF, ping),
       false},
      {"a listed object as parameter", Asm().gadget(p).gadget(p).send(PK_REF, ping), true},
      {"a status", Asm().gadget(p).status(PK_NONE, b.text("isOn")).op(OP_POP), false},
  };
  for (Case& c : cases) {
    theReplicator.beginFrame(&buffer);
    record(c.code);
    theReplicator.endFrame();
    EXPECT_EQ(buffer.length > 2, c.recorded) << c.name;
  }
  // A simulated script's sends are not recorded; nor those of an actor that has not begun.
  b.script->modifiers |= kModSimulated;
  theReplicator.beginFrame(&buffer);
  record(Asm().gadget(p).send(PK_NONE, ping));
  theReplicator.endFrame();
  EXPECT_EQ(buffer.length, 2);
}

TEST_F(Replication, RecordingFailures) {
  theReplicator.beginFrame(&buffer);
  eRef<eInt> box = new eInt(3);
  EXPECT_EXIT(
      {
        consoleToStderr();
        theReplicator.record(a, probe(), ping, box, RPL_GADGET_EVENT);
      },
      testing::ExitedWithCode(1), "Unknown param type: eInt\\.");
  eRef<eFloatTriple> triple = new eFloatTriple(1, 2, 3);
  EXPECT_EXIT(
      {
        consoleToStderr();
        for (;;) theReplicator.record(a, probe(), ping, triple, RPL_GADGET_EVENT);
      },
      testing::ExitedWithCode(1), "eRplBuffer::put: buffer overrun \\(E_MAX_RPL_BUFFER_SIZE = 4096\\)\\.");
}

TEST_F(Replication, PlayedFramesMoveTheActorAndDeliverTheEvent) {
  ShiftInfo2 toB{static_cast<u16>(B->index), 0};
  State::shift(A, toB, a);
  theReplicator.beginFrame(&buffer);
  record(Asm().gadget(p).pushF(1.5f).send(PK_FLOAT, ping));
  theReplicator.record(a, probe(), 9, nullptr, RPL_GADGET_EVENT);
  theReplicator.endFrame();
  std::vector<u8> stream = bytesOf(buffer);
  ShiftInfo2 back{static_cast<u16>(A->index), 0};
  State::shift(B, back, a);
  take();
  eRplBufferPlayer player;
  EXPECT_EQ(player.play(stream.data(), static_cast<int>(stream.size()), 0, 1), 1);
  EXPECT_EQ(path(a), "R B");
  EXPECT_EQ(take(), "p.ping:1.5 p.dispatch:9 ");  // no leave or enter: moved without code

  // Three frames, the first skipped; each frame starts its fields from 0 again.
  std::vector<u8> three = Wire().frame();
  for (int i = 0; i < 2; ++i) three.insert(three.end(), stream.begin(), stream.end());
  EXPECT_EQ(player.play(three.data(), static_cast<int>(three.size()), 1, 5), 2);
  EXPECT_EQ(take(), "p.ping:1.5 p.dispatch:9 p.ping:1.5 p.dispatch:9 ");
  EXPECT_FALSE(eRplBufferPlayer::_FromReplicator);
}

TEST_F(Replication, BadFramesAreRefusedWhole) {
  const u16 object = probe()->getObjectIndex();
  const u16 me = actorIndex();
  auto event = [&](int header, int id, int state, int actor, int obj) {
    return Wire().b(header | 0xE0).s(id).s(state).s(actor).s(obj);
  };
  const Wire good = event(0, ping, A->index, me, object);
  struct Case {
    const char* name;
    std::vector<u8> bytes;
    const char* why;
  } cases[] = {
      {"actor index", (Wire(good) .b(0).s(ping)).frame(), nullptr},
      {"actor out of range", event(0, ping, A->index, 999, object).frame(), "actor index out of range"},
      {"object out of range", event(0, ping, A->index, me, 60000).frame(), "object index out of range"},
      {"state out of range", event(0, ping, 77, me, object).frame(), "state index out of range"},
      {"text out of range", event(0, 5000, A->index, me, object).frame(), "text index out of range"},
      {"parameter kind 6", event(12, ping, A->index, me, object).frame(), "unknown parameter type"},
      {"cut short", Wire(good).b(3 * 2).s(ping).b(0x41).frame(), "event cut short"},
      {"text cut short", Wire(good).b(2 * 2).s(ping).b(9).b('a').frame(), "text cut short"},
      {"parameter object out of range", Wire(good).b(1 * 2).s(ping).s(60000).frame(), "parameter object index"},
      {"gadget event for the actor", event(1, 3, A->index, me, a->getObjectIndex()).frame(),
       "gadget event for an object that is no gadget"},
  };
  cases[0].why = nullptr;
  eRplBufferPlayer player;
  for (const Case& c : cases) {
    take();
    testing::internal::CaptureStdout();
    player.play(c.bytes.data(), static_cast<int>(c.bytes.size()), 0, 1);
    const std::string said = testing::internal::GetCapturedStdout();
    if (!c.why) {
      EXPECT_EQ(take(), "p.ping p.ping ") << c.name;
      continue;
    }
    EXPECT_NE(said.find(std::string("eRplBufferPlayer: bad frame refused (") + c.why), std::string::npos)
        << c.name << ": " << said;
    EXPECT_EQ(take(), "") << c.name;  // the good event before the bad one did not play
  }
  // A frame longer than the data.
  const std::vector<u8> cut{0x00, 0x09, 0x00};
  testing::internal::CaptureStdout();
  EXPECT_EQ(player.play(cut.data(), 3, 0, 1), 0);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("frame length 9 with 3 bytes left"), std::string::npos);
}

TEST_F(Replication, MovingAndComparingStates) {
  State* B1 = b.state("B1", B, kModDefault);
  w.scene = new eScene;
  std::unique_ptr<FeatureList> list(extractFeatures(&KitProbe::_TypeInfo));
  const int speed = static_cast<int>(list->findFeature("speed")->data);
  b.prop(A, p, "speed", speed)->setFloatValue(2);
  Property* inB = b.prop(B, p, "speed", speed);
  inB->setFloatValue(4);
  a = w.running(b.script);
  KitProbe* probe = static_cast<KitProbe*>(a->gadgets[p].get());
  EXPECT_EQ(getActorStateIndex(a), A->index);
  take();
  shiftActorToState(a, A->index);  // already there
  EXPECT_EQ(path(a), "R A");
  shiftActorToState(a, B1->index);
  EXPECT_EQ(path(a), "R B B1");
  EXPECT_EQ(probe->speed, 4.0f);
  EXPECT_EQ(take(), "");
  shiftActorToState(a, 999);  // no such state: nothing
  EXPECT_EQ(path(a), "R B B1");

  eRef<Actor> idle = w.actor(b.script, "idle");
  idle->begin();
  EXPECT_EQ(getActorState(idle), b.root());
  shiftActorToState(idle, A->index);
  EXPECT_EQ(path(idle), "R A");

  struct Case {
    State *x, *y, *want;
  } cases[] = {{A, b.root(), b.root()}, {A, A, b.root()}, {B1, A, b.root()}, {B1, B, B}, {b.root(), b.root(), nullptr}};
  for (const Case& c : cases)
    EXPECT_EQ(findCommonParent(b.script, c.x, c.y), c.want) << *c.x->name << " " << *c.y->name;
}

}  // namespace
