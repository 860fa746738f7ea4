// Signals between actors (mask linking, counting, firing while active) and
// the back-sender gadget.
#include "script/runtime/Signal.h"

#include <gtest/gtest.h>

#include "foundation/tests/deathTest.h"
#include "script/runtime/gadgets/eBackSender.h"
#include "script/runtime/tests/scriptKit.h"

using namespace scriptKit;

namespace {

// A gadget whose "remove" ends and frees one actor.
class Ender : public Gadget {
 public:
  E_CLASS(Ender)
  E_HANDLER()
  static inline Actor* victim = nullptr;
  static inline eScene* scene = nullptr;
};

}  // namespace

E_REGISTER(Ender, Gadget, 0x7E5A0501);

namespace {

int Ender::handler(eObject* self, eMsg* msg) {
  if (msg->equals("remove") && victim) {
    Actor* v = std::exchange(victim, nullptr);
    v->end();
    scene->detachChild(v);
    return 1;
  }
  return Gadget::handler(self, msg);
}

// Sources of "go" (s1, s2) and a listener l whose handler in A counts into
// the field "got"; B is a state without the handler.
struct Signals : testing::Test {
  Signals() {
    src.script->addSignalSource(eString("stop"));
    src.script->addSignalSource(eString("go"));
    A = b.state("A", b.root(), kModDefault);
    B = b.state("B", b.root());
    got = b.field("got", T_INT);
    block = b.fnct("<signal>", T_VOID, Asm().getField(got).op(OP_PUSH_I1).op(OP_IADD).putField(got));
    testing::internal::CaptureStdout();  // the trace lines of handleSignal
  }
  ~Signals() override { testing::internal::GetCapturedStdout(); }
  void handler(const char* mask) {
    b.script->signalHandlers.add(SignalHandler{eString(mask), eString("go"), A->index, block});
  }
  Actor* listen(const char* mask) {
    handler(mask);
    return l = w.running(b.script, "l");
  }
  int count() const { return l->cells[got].i; }

  ScriptBuilder src{"Source"}, b{"Listener"};
  World w;
  Actor* s1 = w.running(src.script, "s1");
  Actor* s2 = w.running(src.script, "s2");
  Actor* l = nullptr;
  State *A, *B;
  int got;
  eRef<Fnct> block;
};

TEST_F(Signals, AHandlerFiresOnceEverySourceHasRaised) {
  listen("../s1,../s2");
  EXPECT_EQ(l->signalReceivers[0].needed, 2);
  ASSERT_EQ(s1->signalMulticasters.length(), 2);  // one per signal source
  EXPECT_TRUE(s1->signalMulticasters[0].entries.isEmpty());
  EXPECT_EQ(s1->signalMulticasters[1].entries.length(), 1);
  s1->raiseSignal(1);
  EXPECT_EQ(count(), 0);
  s2->raiseSignal(1);
  EXPECT_EQ(count(), 1);
  s1->raiseSignal(0);  // "stop": nobody listens
  s1->raiseSignal(1);
  s1->raiseSignal(1);  // raises are counted, not sources
  EXPECT_EQ(count(), 2);
  EXPECT_EQ(l->signalReceivers[0].received, 0);
}

TEST_F(Signals, ACountReachedOutsideTheStateIsDropped) {
  listen("../s1,../s2");
  ShiftInfo2 toB{static_cast<u16>(B->index), 0};
  State::shift(A, toB, l);
  s1->raiseSignal(1);
  s2->raiseSignal(1);
  EXPECT_EQ(count(), 0);
  EXPECT_EQ(l->signalReceivers[0].received, 0);  // the count starts again all the same
}

TEST_F(Signals, MasksResolveItemByItem) {
  w.running(b.script, "plain");  // an actor without the signal: not counted
  struct Case {
    const char* mask;
    int needed;
  } cases[] = {{"../s1,../s2", 2}, {"  ../s1 ,\t../s2  ", 2}, {"../s*", 2}, {"../s1, ../s1", 2}, {"../*", 2}};
  for (const Case& c : cases) {
    b.script->signalHandlers.empty();
    handler(c.mask);
    Actor* a = w.running(b.script, "l");
    EXPECT_EQ(a->signalReceivers[0].needed, c.needed) << c.mask;
    a->end();
  }
  // An actor named twice holds two entries: its one raise counts twice.
  listen("../s1, ../s1");
  s1->raiseSignal(1);
  EXPECT_EQ(count(), 1);
}

TEST_F(Signals, AnEndedListenerLeavesTheSources) {
  listen("../s1");
  l->end();
  EXPECT_TRUE(s1->signalMulticasters[1].entries.isEmpty());
  s1->raiseSignal(1);  // reaches nobody
  l->begin();
  l->launch();
  EXPECT_EQ(s1->signalMulticasters[1].entries.length(), 1);  // linked afresh, not twice
  s1->raiseSignal(1);
  EXPECT_EQ(count(), 1);
  w.scene->detachChild(l);  // destroyed: ended on the way
  s1->raiseSignal(1);
  EXPECT_TRUE(s1->signalMulticasters[1].entries.isEmpty());
}

TEST_F(Signals, AHandlerThatRemovesAnotherListenerMidRaise) {
  // The block ends and frees the other listener: the raise must not reach it.
  const int ender = b.gadget(b.root(), "ender", &Ender::_TypeInfo);
  block->setData(nullptr, 0);
  Asm code = Asm().getField(got).op(OP_PUSH_I1).op(OP_IADD).putField(got).gadget(ender).send(PK_NONE, b.text("remove"));
  block->setData(code.bytes.data(), static_cast<int>(code.bytes.size()));
  listen("../s1");
  Ender::victim = w.running(b.script, "m");
  Ender::scene = w.scene;
  EXPECT_EQ(s1->signalMulticasters[1].entries.length(), 2);
  s1->raiseSignal(1);
  EXPECT_EQ(count(), 1);
  EXPECT_EQ(s1->signalMulticasters[1].entries.length(), 1);
  Ender::victim = nullptr;
}

TEST_F(Signals, AMaskWithoutSourcesIsFatalOnlyWhileLinkingIsStrict) {
  w.running(b.script, "plain");
  EXPECT_EXIT(
      {
        consoleToStderr();
        listen("../plain");
      },
      testing::ExitedWithCode(1), "Error: l: Signal mask '\\.\\./plain' does NOT produce signal 'go' \\(1 source\\(s\\)\\)\\.");
  NodeRefLinker::_LinkMode = NodeRefLinker::kSilent;
  listen("../plain, ../s1");
  NodeRefLinker::_LinkMode = NodeRefLinker::kFatal;
  EXPECT_EQ(l->signalReceivers[0].needed, 1);
}

// ---- The back-sender gadget ----

// A sender that records what it is told and answers with `answer`.
class Caller : public eTransform {
 public:
  int vhandler(eMsg* msg) override {
    heard += std::string(*msg->name) + " ";
    lastSender = msg->getSender();
    return answer;
  }
  std::string heard;
  eObject* lastSender = nullptr;
  int answer = 1;
};

struct BackSender : testing::Test {
  BackSender() {
    g = b.gadget(b.root(), "back", &eBackSender::_TypeInfo);
    a = w.running(b.script);
    back = static_cast<eBackSender*>(a->gadgets[g].get());
  }
  void from(Caller* c, const char* name) {
    eMsg msg{eString(name)};
    c->send(a, &msg);
  }
  ScriptBuilder b{"Shop"};
  World w;
  int g;
  Actor* a;
  eBackSender* back;
  eRef<Caller> first = new Caller, second = new Caller;
};

TEST_F(BackSender, RemembersTheLastSenderAndReplies) {
  EXPECT_FALSE(back->isReplicable());
  from(first, "askPrice");
  EXPECT_EQ(back->getMsgSender(), first.get());
  back->lock();
  from(second, "askPrice");
  EXPECT_EQ(back->getMsgSender(), first.get());  // kept while locked
  EXPECT_TRUE(back->reply(eString("price")));
  EXPECT_EQ(first->heard, "price ");
  EXPECT_EQ(first->lastSender, a);  // sent from the actor
  from(second, "askPrice");         // unlocked by the reply
  EXPECT_EQ(back->getMsgSender(), second.get());
  second->answer = -1;
  EXPECT_FALSE(back->reply(eString("price")));  // ignored

  second->setPos({0, 0, 3});
  second->postLoadLocalSRP();  // world = local: no parent
  EXPECT_EQ(back->getLastSenderZ(), 3.0f);
  a->restart(nullptr);
  EXPECT_EQ(back->getMsgSender(), nullptr);
  EXPECT_EQ(back->getLastSenderZ(), 0.0f);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(back->reply(eString("price")));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("WARNING: msgSender is null"), std::string::npos);
}

}  // namespace
