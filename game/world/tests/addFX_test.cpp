#include <gtest/gtest.h>

#include "engine/anim/eTrack.h"
#include "engine/render/eEnvironment.h"
#include "engine/scene/content/eProxy.h"
#include "foundation/eArchive.h"
#include "foundation/eFS.h"
#include "foundation/eFactory.h"
#include "foundation/tests/archive_bytes.h"
#include "foundation/tests/deathTest.h"
#include "game/world/eAddFX.h"
#include "game/hero/eHistory.h"
#include "game/hero/ePadGadget.h"
#include "game/physics/eBasePhysics.h"
#include "game/hero/tests/heroKit.h"
#include "script/runtime/NodeRefLinker.h"
#include "sdk/dvd/dvd.h"
#include "sdk/host/host.h"
#include "sdk/host/tests/tempdir.h"

namespace {

// The bytes of an archive whose root is root.
std::string archiveOf(eGroup* root) {
  eArchive ar;
  ar.saveBegin(149, false);
  eObject* o = root;
  ar.serializeObject(o);
  ar.saveClose();
  const std::vector<u8> bytes = archiveBytes(ar);
  return std::string(bytes.begin(), bytes.end());
}

// An effect archive as the effect folder holds it: a root group whose only
// child is the effect, a pivot with one track and a part that carries a
// broadphase box and a not yet loaded geometry proxy (for the broken one, a
// plain group).
std::string effectArchive(bool pivot) {
  eRef<eGroup> root = new eGroup("root", nullptr);
  eGroup* effect = pivot ? new ePivot("spark", root) : new eGroup("spark", root);
  if (pivot) static_cast<ePivot*>(effect)->getPlayer().addTrack(new eTrack("burst", 0, 10, REPEAT));
  eTransform* part = new eTransform("part", effect);
  part->setALBox(new eALBox);
  if (pivot) {
    eProxy* flare = new eProxy;
    flare->setName("flare");
    flare->setCategory(eProxy::kGeoProxy);
    flare->setTargetName("flare.ar");
    part->attachChild(flare, -1);
  }
  return archiveOf(root);
}

// The object the effect's proxy loads: a root holding one transform.
std::string flareArchive() {
  eRef<eGroup> root = new eGroup("root", nullptr);
  new eTransform("flare", root);
  return archiveOf(root);
}

// A disc with the effect archives, an empty scene and a factory emptied
// before and after.
struct AddFX : testing::Test {
  TempDir tmp;
  eRef<eScene> scene;

  std::string disc = host::settings().discDir;

  void SetUp() override {
    host::settings().discDir = (tmp.path / "disc").string();
    // Written once: saving an archive sets up large tables.
    static const std::string spark = effectArchive(true), group = effectArchive(false), flare = flareArchive();
    tmp.write("disc/media/build/fx/spark.ar", spark);
    tmp.write("disc/media/build/fx/group.ar", group);
    tmp.write("disc/media/build/objects/flare.ar", flare);
    DVDInit();
    host::dvd::refresh();
    eFS::setLocalCommonPath("media/");
    theFactory.purge();
    scene = new eScene;
  }
  void TearDown() override {
    scene = nullptr;
    theFactory.purge();
    host::settings().discDir = disc;
    host::dvd::refresh();
  }
  // A hero whose effect gadgets are configured by `declare`.
  std::unique_ptr<heroKit::Hero> hero(const std::function<void(heroKit::Gadgets&)>& declare) {
    return std::make_unique<heroKit::Hero>(scene, ePoint3(0, 0, 0), declare);
  }
};

TEST_F(AddFX, EffectsShareTheRootGroupPausedAndHidden) {
  auto h = hero([](heroKit::Gadgets& g) {
    g.declare("dust", &eAddFX::_TypeInfo).set("fxArName", "spark.ar").set("nodeName", "dust");
    g.declare("smoke", &eAddFX::_TypeInfo).set("fxArName", "spark.ar");
  });
  eNode* rootNode = scene->getChild(eAddFX::kRootGroupName);
  ASSERT_NE(rootNode, nullptr);
  ASSERT_TRUE(rootNode->instanceOf(&eEnvironment::_TypeInfo));
  eGroup* root = static_cast<eGroup*>(rootNode);
  ASSERT_EQ(root->numChildren(), 2);
  eAddFX* dust = static_cast<eAddFX*>(h->actor->gadgets[0].get());
  eAddFX* smoke = static_cast<eAddFX*>(h->actor->gadgets[1].get());
  EXPECT_EQ(dust->fx->getName(), eString("dust"));
  // The first gadget takes the cached object itself, the second a copy of it
  // as it is by then (named by the first).
  EXPECT_EQ(smoke->fx->getName(), eString("dust"));
  EXPECT_NE(dust->fx.get(), smoke->fx.get());
  for (eAddFX* g : {dust, smoke}) {
    ePivot* fx = g->fx;
    EXPECT_EQ(fx->getParent(), root);
    EXPECT_FALSE(fx->hasFlags(eNode::kEnabled));
    EXPECT_FALSE(fx->hasFlags(eNode::kEnabledAtBegin));
    EXPECT_TRUE(fx->hasFlags(eNode::kUpdated));
    EXPECT_TRUE(fx->hasFlags(ePivot::kRelativeCtrl));
    EXPECT_TRUE(fx->getPlayer().paused);
    eGroup* part = static_cast<eGroup*>(static_cast<eGroup*>(fx)->getChild("part"));
    EXPECT_EQ(part->getALBox(), nullptr);  // boxes removed
    eProxy* flare = static_cast<eProxy*>(part->getChild("flare"));
    EXPECT_TRUE(flare->isLoaded()) << "the proxies inside are loaded";
    EXPECT_EQ(flare->getIthChild(0)->getName(), eString("flare"));
  }
}

TEST_F(AddFX, PlayingPlacesAndRestarts) {
  auto h = hero([](heroKit::Gadgets& g) {
    g.declare("dust", &eAddFX::_TypeInfo).set("fxArName", "spark.ar").set("ignoreScale", true);
  });
  eAddFX* g = h->gadget<eAddFX>();
  ePivot* fx = g->fx;
  const eSRP at(eQuat(0, 0, 1, 0), {10, 20, 30}, 3.0f);
  const struct {
    const char* name;
    bool apply, ignoreScale;
    float scale;
    ePoint3 position;
  } cases[] = {
      {"ignoreScale", true, true, 1, {10, 20, 30}},
      {"with scale", true, false, 3, {10, 20, 30}},
      {"where it is", false, false, 1, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    g->restartTarget();
    fx->setLocalSRP(eSRP(eCtorIDENTITY));
    fx->setWorldSRP(eSRP(eCtorIDENTITY));
    g->applyPlaySRP = c.apply;
    g->ignoreScale = c.ignoreScale;
    g->attachAndPlayAt(at);
    EXPECT_TRUE(fx->hasFlags(eNode::kEnabled)) << c.name;
    EXPECT_FALSE(fx->getPlayer().paused) << c.name;
    EXPECT_EQ(fx->getLocalSRP().scale, c.scale) << c.name;
    EXPECT_EQ(fx->getWorldSRP().scale, c.scale) << c.name;
    EXPECT_EQ(fx->getLocalSRP().position, c.position) << c.name;
    EXPECT_EQ(fx->getWorldSRP().position, c.position) << c.name;
  }
  g->restartTarget();
  EXPECT_FALSE(fx->hasFlags(eNode::kEnabled));
  EXPECT_TRUE(fx->getPlayer().paused);

  // The script messages.
  EXPECT_EQ(h->actor->sendv(g, "attachAndPlay"), 1);
  EXPECT_TRUE(fx->hasFlags(eNode::kEnabled));
  EXPECT_EQ(h->actor->sendv(g, "disableTarget"), 1);
  EXPECT_FALSE(fx->hasFlags(eNode::kEnabled));
  eRef<eTransform> mark = new eTransform("mark", nullptr);
  mark->setWorldSRP(eSRP(eQuat(0, 0, 0, 1), {5, 6, 7}, 1));
  g->applyPlaySRP = true;
  EXPECT_EQ(h->actor->sendr(g, "attachAndPlayAtNode", mark), 1);
  EXPECT_EQ(fx->getWorldSRP().position, ePoint3(5, 6, 7));
  g->restart();
  EXPECT_FALSE(fx->hasFlags(eNode::kEnabled));
  g->end(h->actor, nullptr);
  EXPECT_EQ(fx->getParent(), nullptr);
}

// The movement physics' "playFX" plays its effect at the identity.
TEST_F(AddFX, PhysicsPlaysItsEffectAtTheIdentity) {
  auto h = hero([](heroKit::Gadgets& g) {
    g.declare("history", &eHistory::_TypeInfo);
    g.declare("pad", &ePadGadget::_TypeInfo);
    g.declare("physics", &ePhysics::_TypeInfo);
    g.declare("dust", &eAddFX::_TypeInfo).set("fxArName", "spark.ar");
  });
  eAddFX* g = h->gadget<eAddFX>();
  g->applyPlaySRP = true;
  g->fx->setLocalSRP(eSRP(eQuat(0, 0, 1, 0), {10, 20, 30}, 3.0f));
  ePhysics* physics = h->gadget<ePhysics>();
  EXPECT_EQ(h->actor->sendr(physics, "setFX", g), 1);
  EXPECT_EQ(h->actor->sendv(physics, "playFX"), 1);
  EXPECT_EQ(g->fx->getLocalSRP(), eSRP(eCtorIDENTITY));
  EXPECT_TRUE(g->fx->hasFlags(eNode::kEnabled));
}

TEST_F(AddFX, NamedRootGroups) {
  eGroup* named = new eGroup("effects", scene);
  auto h = hero([](heroKit::Gadgets& g) {
    g.declare("dust", &eAddFX::_TypeInfo).set("fxArName", "spark.ar").set("rootName", "/effects");
  });
  EXPECT_EQ(h->gadget<eAddFX>()->fx->getParent(), named);

  // Without a fatal linker a missing group leaves the gadget without effect.
  NodeRefLinker::_LinkMode = NodeRefLinker::kSilent;
  auto none = hero([](heroKit::Gadgets& g) {
    g.declare("dust", &eAddFX::_TypeInfo).set("fxArName", "spark.ar").set("rootName", "/nowhere");
  });
  NodeRefLinker::_LinkMode = NodeRefLinker::kFatal;
  eAddFX* g = none->gadget<eAddFX>();
  EXPECT_EQ(g->fx.get(), nullptr);
  g->attachAndPlay();
  g->attachAndPlayAt(eSRP(eCtorIDENTITY));
  g->restartTarget();
  g->restart();
  g->launch();
}

TEST_F(AddFX, DeathTests) {
  const struct {
    const char* name;
    const char* fxArName;
    const char* rootName;
    const char* message;
  } cases[] = {
      {"no archive name", "", "", " 'fxArName' must be initialized"},
      {"no pivot", "group.ar", "", "there must be ePivot inside 'group.ar'"},
      {"no group", "spark.ar", "/nowhere", "Failed to link|no group '/nowhere' was found"},
  };
  for (const auto& c : cases)
    EXPECT_EXIT(
        {
          consoleToStderr();
          hero([&](heroKit::Gadgets& g) {
            g.declare("dust", &eAddFX::_TypeInfo).set("fxArName", c.fxArName).set("rootName", c.rootName);
          });
        },
        testing::ExitedWithCode(1), c.message)
        << c.name;
}

}  // namespace
