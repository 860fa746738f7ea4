// Particle emitters: the timeline of looping and one-shot effects, the
// script messages, where and in which directions particles are born, linked
// effects and the records with their version gates.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/eAnimate.h"
#include "engine/scene/content/eProxy.h"
#include "foundation/eMsg.h"
#include "foundation/tests/archive_bytes.h"
#include "fx/particles/tests/particleKit.h"
#include "script/runtime/Actor.h"

using namespace particleKit;

namespace {

int send(eObject* to, const char* name, eRefCounter* param = nullptr) {
  eRef<eMsg> msg(param ? new eRefMsg(name, param) : new eMsg(name));
  return to->vhandler(msg);
}

template <class E>
eRef<E> roundTrip(E* root, int version) {
  return eRef<E>(static_cast<E*>(loadFromMemory(saveToMemory(root, version), 0, 149)));
}

TEST(emitter, ALoopingEffectAdvancesOnlyWhenDrawnAOneShotInUpdate) {
  Effect<ePointEmiter> loop(newSet(1, 10, 16));
  for (float t = 1; t <= 5; t += 1) loop.emitter->update(nullptr, 1, t, nullptr, false);
  EXPECT_EQ(loop.emitter->globalCtrl.time, 0.0f) << "never drawn: frozen";

  Effect<ePointEmiter> once(newSet(1, 10, 16), 100, false);
  for (float t = 1; t <= 5; t += 1) once.emitter->update(nullptr, 1, t, nullptr, false);
  EXPECT_EQ(once.emitter->globalCtrl.time, 4.5f) << "a first step of 0.5, then whole frames";
  once.emitter->update(nullptr, 1, 50, nullptr, false);
  EXPECT_EQ(once.emitter->step, 1.0f) << "a hitch is clamped";
}

TEST(emitter, AOneShotDisablesItselfAndItsProxyAfterOnePeriod) {
  Effect<ePointEmiter> once(newSet(1, 10, 16), 5, false);
  eRef<eProxy> proxy(new eProxy);
  proxy->attachChild1(once.emitter);
  for (float t = 1; t <= 5; t += 1) once.emitter->update(nullptr, 1, t, nullptr, false);
  EXPECT_TRUE(proxy->hasFlags(eNode::kEnabled));
  once.emitter->update(nullptr, 1, 6, nullptr, false);
  EXPECT_TRUE(once.emitter->globalCtrl.isEmited());
  EXPECT_FALSE(once.emitter->hasFlags(eNode::kEnabled));
  EXPECT_FALSE(proxy->hasFlags(eNode::kEnabled)) << "the proxy holds the emitter alone";
  send(once.emitter, "play");
  EXPECT_TRUE(proxy->hasFlags(eNode::kEnabled));
}

TEST(emitter, ScriptMessages) {
  Effect<ePointEmiter> fx(newSet(1, 10, 16));
  eParticleEmiter* e = fx.emitter;
  struct Blend {
    float sent, kept;
  };
  for (Blend b : {Blend{1.5f, 1.0f}, Blend{-2.0f, 0.0f}, Blend{0.25f, 0.25f}}) {
    EXPECT_EQ(send(e, "setMasterBlend", new eFloat(b.sent)), 1);
    EXPECT_EQ(e->globalCtrl.masterBlend, b.kept) << b.sent;
  }
  fx.run(1, 4);
  EXPECT_GT(fx.set->activeCount, 0);
  EXPECT_EQ(send(e, "stopEmit"), 1);
  EXPECT_TRUE(e->isPaused()) << "stopped even though not paused by default";
  EXPECT_EQ(fx.set->activeCount, 0);
  EXPECT_EQ(send(e, "kill"), 1);
  EXPECT_FALSE(e->isPaused()) << "back to the default state";
  EXPECT_EQ(send(e, "finishEmit"), 1);
  EXPECT_TRUE(fx.set->finished);
  EXPECT_EQ(send(e, "startEmit"), 1);
  EXPECT_FALSE(fx.set->finished);
  EXPECT_EQ(send(e, "show"), 1) << "the group's messages pass through";
  EXPECT_EQ(send(e, "noSuchMessage"), -1);
}

TEST(emitter, WithoutSpreadXEveryParticleMovesAlongZ) {
  eRnd::randomSeed = 18;
  Effect<ePointEmiter> point(newSet(10, 100, 64));
  Effect<eLineEmiter> line(newSet(10, 100, 64));
  Effect<ePlaneEmiter> plane(newSet(10, 100, 64));
  for (eParticleEmiter* e : std::initializer_list<eParticleEmiter*>{point.emitter, line.emitter, plane.emitter}) {
    e->setSpreadX(0);
    e->setSpreadY(200);
  }
  point.run(1, 2);
  line.run(1, 2);
  plane.run(1, 2);
  for (eParticleSet* s : {point.set, line.set, plane.set}) {
    ASSERT_GT(s->activeCount, 0);
    for (int i = 0; i < s->activeCount; ++i) EXPECT_EQ(s->particles[size_t(i)].direction, ePoint3(0, 0, 1)) << i;
  }
}

TEST(emitter, SpreadsBeyondATurnStayWithinTheSineTable) {
  Effect<ePointEmiter> fx(newSet(50, 100, 64));
  fx.emitter->setSpreadX(1.0e7f);
  fx.emitter->setSpreadY(-5000);
  fx.run(1, 1);
  ASSERT_GT(fx.set->activeCount, 0);
  for (int i = 0; i < fx.set->activeCount; ++i)
    EXPECT_NEAR(fx.set->particles[size_t(i)].direction.length(), 1.0f, 1e-3f) << i;
}

TEST(emitter, AFastPointEmitterSpreadsItsParticlesAlongItsPath) {
  Effect<ePointEmiter> fx(newSet(10, 100, 64));
  fx.run(1, 2);  // a first step of 0.5, then one frame
  const int before = fx.set->activeCount;
  fx.place({100, 0, 0});
  fx.run(3, 3);
  ASSERT_EQ(fx.set->activeCount - before, 10);
  for (int i = 0; i < 10; ++i)
    EXPECT_NEAR(fx.set->particles[size_t(before + i)].position.x, 90.0f - 10.0f * float(i), 1e-3f) << i;
}

TEST(emitter, AHiddenLinkedActorEndsTheEffect) {
  Effect<ePointEmiter> fx(newSet(2, 4, 16));
  eRef<eTransform> hand(new eTransform("hand", nullptr));
  eSRP w(eCtorIDENTITY);
  w.position = {0, 0, 50};
  hand->setWorldSRP(w);
  hand->setPrevWorldSRP(w);
  eRef<Actor> hero(new Actor);
  fx.emitter->setExtraLinkedXfromAndActor(hand, hero, {10, 0, 0});
  fx.run(1, 3);
  ASSERT_GT(fx.set->activeCount, 0);
  EXPECT_EQ(fx.set->particles[0].position, ePoint3(10, 0, 50)) << "born at the link's offset";
  hero->setFlags(eNode::kVisible, false);
  fx.run(4, 4);
  EXPECT_TRUE(fx.set->finished);
  EXPECT_TRUE(fx.emitter->hasFlags(eNode::kEnabled)) << "its particles play out";
  fx.set->liveParticle(fx.emitter->globalCtrl.params);
  fx.run(5, 12);
  fx.set->liveParticle(fx.emitter->globalCtrl.params);
  fx.run(13, 13);
  EXPECT_EQ(fx.set->activeCount, 0);
  EXPECT_FALSE(fx.emitter->hasFlags(eNode::kEnabled));
}

TEST(emitter, ALoopingSetPreWarmsOnRestart) {
  Effect<ePointEmiter> fx(newSet(1, 1000, 500), 100);
  fx.set->loop = true;
  eAnimate anim;
  fx.emitter->restart(&anim);
  EXPECT_EQ(fx.set->activeCount, 200) << "100 updates of 2 frames";
  fx.emitter->restart(nullptr);
  EXPECT_EQ(fx.set->activeCount, 0);
}

TEST(emitter, RecordsAndTheirVersionGates) {
  particleRegistration();
  eRef<eLineEmiter> e(new eLineEmiter);
  unitTimeline(e->globalCtrl, 30, false);
  e->globalCtrl.masterBlend = 0.5f;
  e->setLength(64);
  e->localSpace = true;
  e->soundName = "boom";
  e->keepSoundNodes = true;
  e->attachChild1(newSet(1, 10, 8));
  struct Gate {
    int version;
    bool localSpace, sound;
  };
  for (Gate g : {Gate{149, true, true}, Gate{147, false, true}, Gate{104, false, false}, Gate{70, false, false}}) {
    eRef<eLineEmiter> r = roundTrip(e.get(), g.version);
    EXPECT_EQ(r->getLength(), 64.0f) << g.version;
    EXPECT_EQ(r->localSpace, g.localSpace) << g.version;
    EXPECT_EQ(r->soundName == "boom", g.sound) << g.version;
    EXPECT_TRUE(r->isPaused() && r->isPausedByDefault()) << "a one-shot waits: " << g.version;
    EXPECT_EQ(r->globalCtrl.masterBlend, 1.0f);
    EXPECT_EQ(r->numChildren(), 1);
  }
  eCloner cloner;
  eRef<eLineEmiter> copy(static_cast<eLineEmiter*>(e->clone(cloner)));
  EXPECT_EQ(copy->endA, ePoint3(0, 0, 0)) << "until its next restart";
  EXPECT_EQ(copy->linkedTransform, nullptr);
}

TEST(emitter, BoxBoundAndDegradation) {
  eRef<eSphereEmiter> e(new eSphereEmiter);
  e->setBoxBound({{0, 0, 0}, {2, 4, 4}});
  EXPECT_EQ(e->getSphBound().centre, ePoint3(1, 2, 2));
  EXPECT_EQ(e->getSphBound().radius, 3.0f);
  e->setBoxBound(eGeometry::kEmptyBox);
  EXPECT_EQ(e->getSphBound().radius, -1.0f);
  e->outOfMainScene = true;
  e->degradation = 0.5f;
  e->calculateDegradation({1.0e6f, 0, 0}, 1);
  EXPECT_EQ(e->degradation, 0.0f) << "outside the main scene";
}

TEST(emitter, SphereParticlesLeaveTheSurfaceInward) {
  Effect<eSphereEmiter> fx(newSet(20, 100, 64), 100, true, {0, 0, 100});
  fx.emitter->setRadius(10);
  fx.run(1, 2);
  ASSERT_GT(fx.set->activeCount, 0);
  for (int i = 0; i < fx.set->activeCount; ++i) {
    const eParticle& p = fx.set->particles[size_t(i)];
    EXPECT_NEAR((p.position - ePoint3(0, 0, 100)).length(), 10.0f, 1e-3f) << i;
    EXPECT_NEAR((p.position + p.direction * 10 - ePoint3(0, 0, 100)).length(), 0.0f, 1e-3f) << i;
  }
}

}  // namespace
