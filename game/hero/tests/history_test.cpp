#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/scene/eKeyToggles.h"
#include "foundation/eRnd.h"
#include "app/eMPGame.h"
#include "game/camera/eCameraTarget.h"
#include "game/combat/eEnemyKiller.h"
#include "game/powerups/ePowerUpManager.h"
#include "game/hero/eHistory.h"
#include "game/hero/ePadGadget.h"
#include "game/hero/tests/heroKit.h"
#include "game/levels/tests/levelKit.h"
#include "script/model/eModel.h"
#include "script/model/eModelCache.h"
#include "sound/eSndEmiterShapes.h"
#include "sound/eSoundDevice.h"

using namespace levelKit;
using P = ePhysicProp;

namespace {

std::string heard(const std::string& journal, const char* who = "log") {
  std::string out;
  const std::string tag = std::string(who) + ".heard:";
  for (size_t at = journal.find(tag); at != std::string::npos; at = journal.find(tag, at + 1)) {
    const size_t from = at + tag.size(), end = journal.find(' ', from);
    if (!out.empty()) out += ' ';
    out += journal.substr(from, end - from);
  }
  return out;
}

// An emitter that notes what it is asked to play.
class NotingEmitter : public eSndEmiterOmni {
 public:
  eSound* play(eSample*, float volume, float pitch, float, eTransform*) override {
    volumes.push_back(volume);
    pitches.push_back(pitch);
    return nullptr;
  }
  std::vector<float> volumes, pitches;
};

struct History : testing::Test {
  Level level;
  heroKit::Hero hero{level.scene, at(kFlat, 0, 0), [](heroKit::Gadgets& g) {
                       g.declare("log", &scriptKit::KitListener::_TypeInfo);
                       g.declare("history", &eHistory::_TypeInfo);
                       g.declare("pad", &ePadGadget::_TypeInfo);
                     }};
  eHistory* h = hero.gadget<eHistory>();
  ePadGadget* pad = hero.gadget<ePadGadget>();

  History() {
    // Edge numbers belong to the scene of the gadgets begun first.
    eHistory::collectAndNumerizeEdges(level.scene);
    scriptKit::take();
  }

  // One update of the gadget, then the physics' report and the dispatch.
  std::string report(int ground, u32 env = 0, int ceil = -1) {
    hero.frame();
    h->setGroundType(ground);
    h->setCeilType(ceil);
    h->toggleEnvFlagOn(env);
    scriptKit::take();
    h->sendEnviromentEvents();
    return heard(scriptKit::take());
  }
};

TEST_F(History, EventsFollowChangesOfTheReportedState) {
  const struct {
    int ground;
    u32 env;
    const char* events;
  } steps[] = {
      {0, 0, ""},  // normal, as after restart
      {P::ICE, 0, "ground_ice"},
      {P::ICE, 0, ""},
      {-1, eHistory::kInWater, "ground_noGround intoWaterFall"},
      {-1, eHistory::kInWater | eHistory::kWallHurtLava, "wall_hurtLava"},
      {-1, eHistory::kWallHurtLava, "wall_hurtLava outofWaterFall"},
      {0, eHistory::kInGiraffeWater | eHistory::kOverPrecipice, "ground_normal intoGiraffeWaterFall intoPrecipiceFall"},
      {0, 0, "outofGiraffeWater"},
      {static_cast<int>(0x80000000u), eHistory::kInKillWater, "intoKillingWaterFall"},  // destroyable stored as normal
  };
  report(0);
  int n = 0;
  for (const auto& s : steps) EXPECT_EQ(report(s.ground, s.env), s.events) << "step " << n++;
  EXPECT_TRUE(h->getStatus(eString("ground_normal"), nullptr));
  EXPECT_TRUE(h->getStatus(eString("isUnderKillWater"), nullptr));
}

TEST_F(History, HurtingGroundRepeatsKillWaterOnlyWhileSkippingWater) {
  report(0);
  const struct {
    bool skipWater;
    int ground;
    const char* event;
    int times;
  } cases[] = {
      {true, P::HURT_GROUND, "ground_hurtGround", 3},
      {true, P::KILL_WATER, "ground_killWater", 3},
      {false, P::KILL_WATER, "ground_killWater", 1},
      {false, P::HURT_LAVA, "ground_hurtLava", 3},
  };
  for (const auto& c : cases) {
    report(0);
    h->skipWater = c.skipWater;
    int sent = 0;
    for (int i = 0; i < 3; ++i) sent += report(c.ground) == c.event;
    EXPECT_EQ(sent, c.times) << c.event << " skipWater " << c.skipWater;
  }
}

TEST_F(History, LandingSounds) {
  const bool sound = eSoundDevice::isNoSound;
  eSoundDevice::isNoSound = true;  // the emitter notes the samples; nothing loads them
  NotingEmitter* emitter = new NotingEmitter;
  emitter->attachTo(hero.actor, -1);
  h->sndEmiterNode = emitter;
  h->landingSound0 = eString("land.wav");
  h->intoWaterFallingSound = eString("splash.wav");
  h->landingSoundID = 0;
  report(-1);
  h->motionV = ePoint3(0, 0, -17.5f);
  report(0);
  ASSERT_EQ(emitter->volumes.size(), 1u);
  EXPECT_FLOAT_EQ(emitter->volumes[0], 0.3f + 0.7f * 0.5f);
  EXPECT_GE(emitter->pitches[0], 0.9f);
  EXPECT_LT(emitter->pitches[0], 1.1f);
  report(-5);
  report(P::ICE);
  EXPECT_EQ(emitter->volumes.size(), 1u) << "landing on ice plays nothing";
  // An unset sound plays nothing but still draws its pitch.
  const u32 seed = eRnd::randomSeed;
  h->emitLandingSound(1, 0.5f);
  EXPECT_EQ(emitter->volumes.size(), 1u);
  EXPECT_EQ(eRnd::randomSeed, seed * 0x343FDu + 0x269EC3u);

  const struct {
    int kind;
    float value;
    int result;
    float volume;  // < 0: nothing played
  } dispatches[] = {{1, 2.35f, 1, 0.7f}, {1, 0.5f, 1, 1.0f}, {1, 7.5f, 1, -1}, {1, -1.5f, 1, -1}, {2, 2.35f, -1, -1}};
  for (const auto& d : dispatches) {
    emitter->volumes.clear();
    eRef<eFloat> v = new eFloat(d.value);
    EXPECT_EQ(h->dispatch(d.kind, v), d.result) << d.value;
    if (d.volume < 0) {
      EXPECT_TRUE(emitter->volumes.empty()) << d.value;
    } else {
      ASSERT_EQ(emitter->volumes.size(), 1u) << d.value;
      EXPECT_NEAR(emitter->volumes[0], d.volume, 1e-5f) << d.value;
    }
  }
  eSoundDevice::isNoSound = sound;
}

TEST_F(History, TheGroundsMaterialReachesTheEmitterOfTheActorsModel) {
  // The model's emitter plays the footsteps of its tracks; an emitter below
  // the actor is left alone while the actor has a model.
  eRef<eModel> model = new eModel;
  model->sndEmiter = new eSndEmiterOmni;
  eRef<eModelCache> cache = new eModelCache;
  cache->model = model;
  hero.actor->setModelCache(cache);
  NotingEmitter* own = new NotingEmitter;
  own->attachTo(hero.actor, -1);
  h->sndEmiterNode = own;
  for (const u16 kind : {P::STONE, P::WOOD, P::GRASS}) {
    ePhysicProp ground;
    ground.materialKind = kind;
    h->groundMaterial = &ground;
    report(0);
    EXPECT_EQ(model->sndEmiter->materialType, kind);
    EXPECT_EQ(own->materialType, 0);
  }
  h->groundMaterial = nullptr;
  hero.actor->setModelCache(nullptr);
  cache->model = nullptr;
}

TEST_F(History, PlatformsCarryTheHeroAndHearWhenItLeaves) {
  scriptKit::ScriptBuilder liftScript("Lift");
  liftScript.gadget(liftScript.root(), "lift", &scriptKit::KitListener::_TypeInfo);
  scriptKit::World world{level.scene};
  Actor* lift = world.running(liftScript.script, "lift");
  lift->setPos(at(kFlat, 0, 0));
  eTriMesh* deck = mesh(lift, box({-50, -50, 0}, {50, 50, 10}), surface(P::NORMAL));
  eTriMesh* floor = level.platformMesh;
  hero.moveTo(at(kFlat, 20, 10));
  hero.frame();
  scriptKit::take();

  auto stand = [&](eGeometry* geo) {
    h->setPrevParent(h->getGeoParent());
    h->setParent(geo);
    eSRP srp = hero.actor->getLocalSRP();
    h->linkToParent(srp);
    return srp;
  };
  stand(deck);
  EXPECT_EQ(heard(scriptKit::take(), "lift"), "derid_stepped_onto");
  // The lift moves 50 along x and turns a quarter: the hero goes with it.
  lift->setPos(at(kFlat, 50, 0));
  lift->setRot(eQuat(eAxisAngle(ePoint3(0, 0, 1), 0x4000, true)));
  hero.frame();
  // Where the hero stood on the deck before it moved, placed by the deck now.
  const ePoint3 onDeck = hero.actor->getLocalSRP().position - at(kFlat, 0, 0);
  const ePoint3 expected = lift->getWorldSRP() * onDeck;
  const eSRP carried = stand(deck);
  EXPECT_NEAR(carried.position.x, expected.x, 1e-2f);
  EXPECT_NEAR(carried.position.y, expected.y, 1e-2f);
  EXPECT_NEAR(carried.position.z, expected.z, 1e-2f);
  scriptKit::take();

  stand(floor);
  EXPECT_EQ(h->parentActor, lift) << "ground without an actor keeps the platform";
  EXPECT_EQ(heard(scriptKit::take(), "lift"), "");
  stand(nullptr);
  EXPECT_EQ(heard(scriptKit::take(), "lift"), "derid_stepped_out");
  EXPECT_EQ(h->parentActor, nullptr);
}

TEST_F(History, ProbesAndPlacement) {
  const eHistory::VerticalHits flat = h->checkVerticalBounding(at(kFlat, 0, 0, 50), nullptr);
  EXPECT_EQ(flat.groundType, 0);
  EXPECT_NEAR(flat.groundPoint.z, 0.0f, 1e-3f);
  const eHistory::VerticalHits none = h->checkVerticalBoundingForTracker(at(kFlat, 0, 0, 5000));
  EXPECT_EQ(none.groundType, -1);
  EXPECT_EQ(none.groundPoint, at(kFlat, 0, 0, 5000));
  // The tracker's probe is a plain vertical trace: geometry kept out of the
  // hero's collisions (0x20) still stops it.
  level.platformMesh->setNoCollisionFlags(0x20);
  hero.moveTo(at(kPlatform, 0, 0, 20));
  hero.frame();
  EXPECT_NEAR(h->checkVerticalBoundingForTracker(at(kPlatform, 0, 0, 50)).groundPoint.z, 20.0f, 1e-3f);
  EXPECT_NEAR(h->checkVerticalBounding(at(kPlatform, 0, 0, 50), nullptr).groundPoint.z, 0.0f, 1e-3f);
  level.platformMesh->setNoCollisionFlags(0);
  hero.moveTo(at(kFlat, 0, 0));
  hero.frame();

  // setPos takes the node's place, then the ground below it.
  eTransform* mark = new eTransform;
  mark->setPos(at(kFlat, 40, 20, 80));
  level.scene->attachChild(mark, -1);
  hero.frame();
  scriptKit::take();
  eRefMsg msg(eString("setPos"), mark);
  level.scene->send(hero.actor, &msg);
  EXPECT_EQ(hero.actor->getLocalSRP().position, at(kFlat, 40, 20, 0));
  EXPECT_NE(scriptKit::take().find("heard:forceStandbyState"), std::string::npos);
}

// A hero in the hurt bay with a camera target and an attack gadget.
struct Watched {
  explicit Watched(levelKit::Level& level)
      : hero(level.scene, at(kHurt, -200, -200), [](heroKit::Gadgets& g) {
          g.declare("history", &eHistory::_TypeInfo);
          g.declare("pad", &ePadGadget::_TypeInfo);
          g.declare("camera", &eCameraTarget::_TypeInfo);
          g.declare("powerUps", &ePowerUpManager::_TypeInfo);  // the killer needs one
          g.declare("killer", &eEnemyKiller::_TypeInfo);
        }) {}
  heroKit::Hero hero;
  eHistory* h = hero.gadget<eHistory>();
  eCameraTarget* camera = hero.gadget<eCameraTarget>();
  eEnemyKiller* killer = hero.gadget<eEnemyKiller>();
};

TEST_F(History, APlatformsCarryReachesTheCameraTarget) {
  Watched w(level);
  ASSERT_EQ(w.h->cameraTarget, w.camera);
  ASSERT_EQ(w.h->enemyKiller, w.killer);
  auto stand = [&] {
    w.h->setPrevParent(w.h->getGeoParent());
    w.h->setParent(level.platformMesh);
    eSRP srp = w.hero.actor->getLocalSRP();
    w.h->linkToParent(srp);
  };
  w.hero.frame();
  stand();
  EXPECT_EQ(w.camera->zChangePending, 0);
  level.movePlatform({0, 0, 30});
  w.hero.frame();
  stand();
  EXPECT_FLOAT_EQ(w.camera->zChangePending, 30) << "the camera hears of the lift";
}

TEST_F(History, AnAttackingHeroProbesThroughHurtingGround) {
  Watched w(level);
  w.hero.frame();
  // The hurt bay's floor hurts; beside it lies the flat bay's floor.
  const struct {
    int attackType;
    int groundType;
  } cases[] = {{eEnemyKiller::NONE, P::HURT_GROUND}, {1, -1}, {eEnemyKiller::BLOCK, P::HURT_GROUND}};
  for (const auto& c : cases) {
    w.killer->attackType = c.attackType;
    eCVBTriInfo tri{reinterpret_cast<eGeometry*>(&tri), 99};
    const eHistory::VerticalHits hits = w.h->checkVerticalBounding(at(kHurt, -200, -200, 50), nullptr, &tri);
    EXPECT_EQ(hits.groundType, c.groundType) << "attack type " << c.attackType;
    if (c.groundType == -1) {
      EXPECT_EQ(tri.geo, nullptr);
      EXPECT_EQ(tri.triangle, -1);
    } else {
      ASSERT_NE(tri.geo, nullptr);
      EXPECT_EQ(tri.geo->getParentTransform(), level.bay[kHurt]);
      EXPECT_GE(tri.triangle, 0);
    }
  }
}

TEST_F(History, ANetworkPlayerPlaysFootstepsThroughItsHistory) {
  // The actor's model when it has one, else its own emitter; only in a
  // network game.
  eRef<eModel> model = new eModel;
  model->sndEmiter = new eSndEmiterOmni;
  eRef<eModelCache> cache = new eModelCache;
  cache->model = model;
  cache->actor = hero.actor;
  eSndEmiter* own = new eSndEmiterOmni;
  own->attachTo(hero.actor, -1);
  State* root = hero.actor->script;
  const eMultiSoundCtrlHistory* const mine = &h->soundCtrlHistory;
  const struct {
    const char* name;
    bool withModel;
    int viewport;
    const eMultiSoundCtrlHistory *cacheGets, *ownGets;
  } cases[] = {
      {"network, model", true, 0, mine, nullptr},
      {"network, own emitter", false, 0, nullptr, mine},
      {"one machine", true, eMPGame::kGrid, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    hero.actor->setModelCache(c.withModel ? cache.get() : nullptr);
    h->end(hero.actor, root);
    theMPGame.attachPlayer(hero.actor, nullptr);
    theMPGame.activeViewport = c.viewport;
    h->begin(hero.actor, root);
    EXPECT_EQ(cache->sndHistory, c.cacheGets) << c.name;
    EXPECT_EQ(own->soundTracks.history, c.ownGets) << c.name;
    cache->updateSoundEmiter(0);
    EXPECT_EQ(model->sndEmiter->soundTracks.history, c.cacheGets) << c.name;
    h->end(hero.actor, root);
    EXPECT_EQ(cache->sndHistory, nullptr) << c.name << ": nothing points at an ended history";
    cache->updateSoundEmiter(0);
    EXPECT_EQ(model->sndEmiter->soundTracks.history, nullptr) << c.name;
    EXPECT_EQ(own->soundTracks.history, nullptr) << c.name;
    theMPGame.detachAllPlayers();
    theMPGame.activeViewport = eMPGame::kGrid;
    h->begin(hero.actor, root);
  }
  hero.actor->setModelCache(nullptr);
  cache->model = nullptr;
  cache->actor = nullptr;
}

// ---- The history record ----

TEST_F(History, RecordSizesAndBytes) {
  h->motionV = ePoint3(1, -2, 0.5f);
  h->yawRate = 3;
  h->ceilType = -1;
  h->groundType = P::KILL_WATER;
  h->envState = eHistory::kInWater;
  u8 bytes[eReplicationClient::kMaxRecord];
  ASSERT_EQ(h->packBytes(bytes), 30);
  const u8 golden[30] = {0x3F, 0x80, 0, 0, 0xC0, 0, 0, 0, 0x3F, 0, 0, 0, 0x40, 0x40, 0,    0,
                         0xFF, 0xFF, 0xFF, 0xFF, 0x30, 0, 0, 0x09, 0, 0, 0, 0x04, 0xFF, 0xFF};
  EXPECT_EQ(std::string(bytes, bytes + 30), std::string(golden, golden + 30));

  ASSERT_TRUE(h->attachRplClient(pad));
  EXPECT_EQ(h->packBytes(bytes), 36);
  h->edgeOwner = level.ledgeEdge;
  EXPECT_EQ(h->packBytes(bytes), 84);
  EXPECT_EQ(bytes[28] << 8 | bytes[29], eHistory::_EdgeSets.find(level.ledgeEdge));
  EXPECT_EQ(bytes[78], 5) << "the pad's length byte";
}

TEST_F(History, UnpackingTakesTheValuesAsReported) {
  h->attachRplClient(pad);
  report(0);
  // The sender stands on ice in water at an edge, holding jump.
  h->groundType = P::ICE;
  h->envState = eHistory::kInWater;
  h->edgeOwner = level.ledgeEdge;
  h->edgeNormal = ePoint3(0, 1, 0);
  pad->padState = ePadGadget::kJump;
  u8 bytes[eReplicationClient::kMaxRecord];
  const int n = h->packBytes(bytes);
  h->groundType = h->reportedGroundType = 0;
  h->envState = h->lastEnvState = 0;
  h->edgeOwner = nullptr;
  pad->padState = 0;

  ASSERT_TRUE(h->unpackBytes(bytes, n));
  EXPECT_EQ(h->groundType, P::ICE);
  EXPECT_EQ(h->edgeOwner, level.ledgeEdge);
  EXPECT_EQ(h->edgeNormal, ePoint3(0, 1, 0));
  EXPECT_EQ(pad->padState, ePadGadget::kJump);
  scriptKit::take();
  h->toggleEnvFlagOn(eHistory::kInWater);
  h->sendEnviromentEvents();
  EXPECT_EQ(heard(scriptKit::take()), "") << "no events for replicated values";
}

TEST_F(History, BadRecordsAreRefusedAndChangeNothing) {
  h->attachRplClient(pad);
  u8 good[eReplicationClient::kMaxRecord];
  h->groundType = P::ICE;
  const int n = h->packBytes(good);
  ASSERT_EQ(n, 36);
  h->groundType = 0;

  auto with = [&](int at, u8 v) {
    std::vector<u8> b(good, good + n);
    b[at] = v;
    return b;
  };
  const struct {
    const char* why;
    std::vector<u8> bytes;
  } cases[] = {
      {"short", std::vector<u8>(good, good + 29)},
      {"edge index beyond the edges", with(28, 0x7F)},
      {"client length past the end", with(30, 9)},
      {"client refuses its record", with(35, 2)},
      {"no client bytes", std::vector<u8>(good, good + 30)},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(h->unpackBytes(c.bytes.data(), static_cast<int>(c.bytes.size()))) << c.why;
    EXPECT_EQ(h->groundType, 0) << c.why;
    EXPECT_EQ(pad->padState, 0u) << c.why;
  }
  EXPECT_TRUE(h->unpackBytes(good, n));
  EXPECT_EQ(h->groundType, P::ICE);

  // A later client that refuses its byte: the pad before it keeps its state.
  struct Refusing : eReplicationClient {
    int packBytes(u8* out) override {
      out[0] = 0;
      return 1;
    }
    bool unpackBytes(const u8*, int) override { return false; }
    void dumpBytes(std::ostream&, const u8*, int) override {}
  } refusing;
  h->attachRplClient(&refusing);
  pad->padState = 0;
  std::vector<u8> withRefusing(good, good + n);
  rpl::putU32(withRefusing.data() + 31, ePadGadget::kJump);  // the pad's record: a jump
  withRefusing.push_back(1);                                  // the second record: one byte
  withRefusing.push_back(0);
  EXPECT_FALSE(h->unpackBytes(withRefusing.data(), static_cast<int>(withRefusing.size())));
  EXPECT_EQ(pad->padState, 0u);
}

TEST_F(History, DumpText) {
  h->attachRplClient(pad);
  h->motionV = ePoint3(1, 2, 3);
  h->yawRate = 0.5f;
  h->ceilType = -1;
  h->groundType = 0;
  h->envState = 0x204;
  pad->padState = ePadGadget::kCross | ePadGadget::kJump;
  u8 bytes[eReplicationClient::kMaxRecord];
  const int n = h->packBytes(bytes);
  std::ostringstream os;
  h->dumpBytes(os, bytes, n);
  EXPECT_EQ(os.str(),
            "history.motionV    = (1, 2, 3)\n"
            "history.yawRate    = 0.5\n"
            "history.ceilType   = ffffffff\n"
            "history.groundType = 0\n"
            "history.envState   = 204\n"
            "history.edgeOwner = <null>\n"
            "pad.padState      = 10040\n"
            "pad.reverseXStick = F\n");
}

TEST_F(History, TheClientTableHoldsEight) {
  for (int i = 0; i < eHistory::kMaxClients; ++i) EXPECT_TRUE(h->attachRplClient(pad)) << i;
  EXPECT_FALSE(h->attachRplClient(pad));
  EXPECT_EQ(h->getRplClientCount(), eHistory::kMaxClients);
}

}  // namespace
