// Character models in one picture: three actors of a two-model set made by
// the set's factory, each a skinned body whose spine rises with the track
// time and a rigid head, drawn through their model proxies by the scene.
#include <gtest/gtest.h>

#include "engine/anim/eLeafCtrl.h"
#include "engine/anim/eSRPCombineCtrl.h"
#include "engine/render/tests/sceneDrawKit.h"
#include "engine/scene/eGroup.h"
#include "engine/scene/eTraverseAction.h"
#include "engine/render/tests/roomKit.h"
#include "script/model/tests/modelKit.h"
#include "testsupport/referencePicture.h"

namespace {

// A spine that rises from 0 to 60 over the 30 frames of the track.
eCtrl<eSRP>* rising() {
  auto* pos = new eLeafCtrl<ePoint3Key>;
  pos->keys.add(ePoint3Key(0, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}));
  pos->keys.add(ePoint3Key(30, {0, 0, 60}, {0, 0, 0}, {0, 0, 0}));
  auto* c = new eSRPCombineCtrl;
  c->posCtrl = pos;
  return c;
}

// A body box of the half width on a rising spine, and a head on the root.
eRef<eModel> figure(const char* name, float half, eRGBAColor body, eRGBAColor head) {
  const eRef<eMaterial> plain = roomKit::material(false);
  eRef<ePivot> r = modelKit::root({"rise"});
  eTransform* spine = modelKit::xform("spine", r);
  spine->setSRPCtrl(rising());
  modelKit::skin(roomKit::mesh("body", r, plain, roomKit::boxFaces({{-half, -10, 0}, {half, 10, 40}}), body), {spine});
  roomKit::mesh("head", r, plain, roomKit::boxFaces({{-8, -8, 110}, {8, 8, 126}}), head);
  return modelKit::model(name, r);
}

struct ModelPicture : sceneDrawKit::SceneTest {
  void TearDown() override {
    theModelMgr.purge();
    SceneTest::TearDown();
  }
};

TEST_F(ModelPicture, ThreeActorsOfATwoModelSet) {
  eModelSet* set = modelKit::set("tall wide", {figure("tall", 10, {200, 60, 50, 255}, {240, 200, 160, 255}),
                                               figure("wide", 25, {50, 110, 200, 255}, {240, 220, 120, 255})});
  eRef<Script> script = modelKit::modelsScript("Figure", "tall wide");
  theModelMgr.compile();
  const float x[] = {-90, 0, 90}, time[] = {0, 12, 24};
  for (int i = 0; i < 3; ++i) {
    Actor* a = set->factory();
    a->script = script;
    a->setInitialSRP({{0, 0, 0, 1}, {x[i], 400, -60}, 1});
    a->setSRPCtrl(nullptr);
    a->setPos({x[i], 400, -60});
    a->getPlayer().play(0, 0, time[i], 0);
    scene->attachChild(a, -1);
  }
  scene->update(0, 0);
  clear({20, 20, 30, 255});
  draw();
  std::vector<u8> rgb;
  for (const gxtest::Rgba& p : picture()) rgb.insert(rgb.end(), {p.r, p.g, p.b});
  EXPECT_TRUE(testsupport::matchesReference(rgb, 640, 480, "script/model/tests/pictures/three_figures.png"));
}

}  // namespace
