#include <gtest/gtest.h>

#include "engine/scene/eTransform.h"
#include "foundation/eFS.h"
#include "foundation/eFactory.h"
#include "foundation/tests/archive_bytes.h"
#include "foundation/tests/deathTest.h"
#include "game/motion/eAddNode.h"
#include "game/motion/tests/motionKit.h"
#include "sdk/dvd/dvd.h"
#include "sdk/host/host.h"
#include "sdk/host/tests/tempdir.h"

namespace {

// A disc with the object archive "objects/lamp.ar" (one transform "lamp"),
// the kit hero, and holders: actors whose eAddNode begins with the given
// properties.
struct AddNode : testing::Test {
  TempDir tmp;
  std::unique_ptr<motionKit::Rig> rig;

  AddNode() {
    host::reset();
    host::settings().discDir = (tmp.path / "disc").string();
    DVDInit();
    eFS::setLocalCommonPath("media/");
    {
      eCurrentSceneKeeper keep;
      eRef<eScene> root = new eScene;
      new eTransform(eString("lamp"), root);
      const std::vector<u8> bytes = saveToMemory(root);
      tmp.write("disc/media/build/objects/lamp.ar", std::string(bytes.begin(), bytes.end()));
      host::dvd::refresh();
    }
    rig = std::make_unique<motionKit::Rig>(nullptr);
  }
  ~AddNode() override {
    rig.reset();
    theFactory.purge();
    host::reset();
  }

  Actor* holder(const std::function<void(heroKit::Gadgets&)>& props, const std::function<void(Actor*)>& setup = {}) {
    return motionKit::actor(
        rig->scene, "holder",
        [&](heroKit::Gadgets& g) {
          g.declare("add", &eAddNode::_TypeInfo);
          props(g);
        },
        setup);
  }
  static eAddNode* adder(Actor* a) { return static_cast<eAddNode*>(a->findGadget(&eAddNode::_TypeInfo)); }
};

TEST_F(AddNode, ATransformUnderTheActorOrTheHeroFromBeginToEnd) {
  Actor* a = holder([](heroKit::Gadgets& g) { g.set("type", eAddNode::TRANSFORM).set("arName", "marker"); });
  eRef<eNode> marker = adder(a)->getTarget();
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->getName(), "marker");
  EXPECT_EQ(marker->getParent(), a);
  EXPECT_TRUE(marker->instanceOf(&eTransform::_TypeInfo));
  a->end();
  EXPECT_EQ(marker->getParent(), nullptr);
  EXPECT_EQ(adder(a)->getTarget(), nullptr);

  Actor* b = holder([](heroKit::Gadgets& g) {
    g.set("type", eAddNode::TRANSFORM).set("arName", "halo").set("nodeName", "$hero");
  });
  EXPECT_EQ(adder(b)->getTarget()->getParent(), rig->hero->actor.get());
}

TEST_F(AddNode, AnObjectWhoseNameTheGroupHoldsIsReappended) {
  eTransform* own = nullptr;
  Actor* a = holder([](heroKit::Gadgets& g) { g.set("type", eAddNode::SCENE).set("arName", "lamp.ar"); },
                    [&](Actor* h) {
                      own = new eTransform(eString("lamp"), h);
                      new eTransform(eString("other"), h);
                    });
  EXPECT_EQ(adder(a)->getTarget(), own);
  EXPECT_EQ(a->getIthChild(a->numChildren() - 1), own) << "moved to the end";
  int lamps = 0;
  for (int i = 0; i < a->numChildren(); ++i) lamps += a->getIthChild(i)->getName() == "lamp";
  EXPECT_EQ(lamps, 1);

  Actor* b = holder([](heroKit::Gadgets& g) { g.set("type", eAddNode::SCENE).set("arName", "lamp.ar"); });
  eNode* loaded = adder(b)->getTarget();
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->getName(), "lamp");
  EXPECT_EQ(loaded->getParent(), b);
}

TEST_F(AddNode, AnExistingSceneNodeIsAttachedAtTheActorsScaleCompensated) {
  eTransform* beacon = new eTransform(eString("beacon"), rig->scene);
  beacon->setPos(ePoint3(7, 7, 7));
  Actor* a = holder([](heroKit::Gadgets& g) { g.set("sceneNodeName", "/beacon"); }, [](Actor* h) { h->setScl(4.0f); });
  EXPECT_EQ(adder(a)->getTarget(), beacon);
  EXPECT_EQ(beacon->getParent(), a);
  EXPECT_EQ(beacon->getLocalSRP().position, ePoint3(0, 0, 0));
  EXPECT_FLOAT_EQ(beacon->getLocalSRP().scale, 0.25f);
  EXPECT_TRUE(beacon->hasFlags(eNode::kUpdated));
}

using AddNodeDeathTest = AddNode;

TEST_F(AddNodeDeathTest, BadGroupsTypesAndNamesStopAtBegin) {
  const struct {
    std::function<void(heroKit::Gadgets&)> props;
    const char* message;
  } cases[] = {
      {[](heroKit::Gadgets& g) { g.set("type", eAddNode::TRANSFORM).set("nodeName", "nope"); },
       "No eGroup was found: 'nope'."},
      {[](heroKit::Gadgets& g) { g.set("type", eAddNode::PARTICLE); }, "arName or type not initialized correctly."},
      {[](heroKit::Gadgets& g) { g.set("type", 7).set("arName", "x"); }, "arName or type not initialized correctly."},
      {[](heroKit::Gadgets& g) { g.set("type", eAddNode::SCENE).set("arName", "../../secret.ar"); },
       "leaves the disc"},
  };
  for (const auto& c : cases)
    EXPECT_EXIT(
        {
          consoleToStderr();
          holder(c.props);
        },
        testing::ExitedWithCode(1), c.message)
        << c.message;
}

}  // namespace
