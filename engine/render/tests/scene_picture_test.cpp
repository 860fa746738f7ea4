// The whole drawing path in one picture: two rooms joined by a doorway that is
// a portal, a sun and a lamp, fog, lit and vertex-coloured meshes batched in
// world space, a textured wall and a blended pane, drawn by the GX rasteriser
// and compared with the stored reference picture.
#include "engine/render/eEnvironment.h"
#include "engine/render/eWSGroup.h"
#include "engine/render/tests/roomKit.h"
#include "engine/render/tests/sceneDrawKit.h"
#include "testsupport/referencePicture.h"

namespace {

using namespace roomKit;
using namespace sceneDrawKit;

eRGBAColor rgba(u8 r, u8 g, u8 b, u8 a = 255) { return {r, g, b, a}; }

ePlaneSet halfSpace(const ePoint3& n, float d) {
  ePlaneSet s;
  s.planes.add(ePlane(n, d));
  return s;
}

struct ScenePicture : SceneTest {
  void TearDown() override {
    eDrawContext_discardWS();
    dc.setFogEnv(nullptr);
    SceneTest::TearDown();
  }

  // Room A from y 40 to 300, room B from 300 to 700, both x -200 … 200 and
  // z -60 … 140, a wall at y 300 with a doorway x -50 … 50, z below 60.
  void build() {
    eEnvironment* env = new eEnvironment("global_env");
    scene->attachChild(env, -1);
    scene->globalAmbient[0] = scene->globalAmbient[1] = scene->globalAmbient[2] = 0.05f;
    scene->globalAmbient[3] = 1.0f;
    eDirectionalLight* sun = new eDirectionalLight("sun", scene);
    sun->direction = {0.4f, -0.3f, 1.0f};
    sun->diffuse = {0.3f, 0.28f, 0.25f, 1};
    sun->ambient = {0.05f, 0.05f, 0.08f, 1};
    eOmniLight* lamp = new eOmniLight;
    scene->attachChild(lamp, -1);
    lamp->position = {20, 400, 60};
    lamp->diffuse = {0.8f, 0.45f, 0.15f, 1};
    lamp->attenuation[0] = 0.8f, lamp->attenuation[2] = 0.00002f;
    env->lights.add(sun);
    env->lights.add(lamp);
    eFogEnv* fog = new eFogEnv;
    fog->color = {0.45f, 0.5f, 0.6f};
    fog->start = 250, fog->end = 1100;
    env->setFog(fog);

    eGroup* roomA = new eGroup("roomA", env);
    eGroup* roomB = new eGroup("roomB", env);
    eGroup* wall = new eGroup("wall", env);
    const eRef<eMaterial> lit = material(true), plain = material(false);
    const eRef<eMaterial> glass = material(false, eMaterial::TM_BLEND);
    eRef<eTexture> checker = new eTexture(
        new eCheckerboard(8, 8, 2, 2, eBitmap::RGBA8, 0xFF3070E0u, 0xFFE0E0E0u));
    const eRef<eMaterial> tiles = material(false, eMaterial::TM_OPAQUE, checker);

    mesh("floorA", roomA, lit, {{{-200, 40, -60}, {400, 0, 0}, {0, 260, 0}}}, rgba(40, 40, 40));
    mesh("leftA", roomA, plain, {{{-200, 40, -60}, {0, 260, 0}, {0, 0, 200}}}, rgba(150, 80, 50));
    mesh("rightA", roomA, tiles, {{{200, 40, -60}, {0, 0, 200}, {0, 260, 0}}}, rgba(255, 255, 255));
    mesh("pane", roomA, glass, {{{-180, 150, -40}, {100, 0, 0}, {0, 0, 110}}}, rgba(40, 200, 255, 110));
    mesh("door", wall, plain,
         {{{-200, 300, -60}, {150, 0, 0}, {0, 0, 200}},
          {{50, 300, -60}, {150, 0, 0}, {0, 0, 200}},
          {{-50, 300, 60}, {100, 0, 0}, {0, 0, 80}}},
         rgba(170, 165, 150));
    mesh("floorB", roomB, lit, grid({{-200, 300, -60}, {400, 0, 0}, {0, 400, 0}}, 10), rgba(30, 30, 30));
    mesh("backB", roomB, plain, {{{-200, 700, -60}, {400, 0, 0}, {0, 0, 200}}}, rgba(200, 180, 70));
    mesh("crate", roomB, lit, boxFaces({{-30, 480, -60}, {30, 540, 0}}), rgba(50, 35, 20));
    // Seen through the doorway but in a set no portal reaches: never drawn.
    mesh("ghost", roomB, plain, {{{-20, 650, -20}, {40, 0, 0}, {0, 0, 40}}}, rgba(255, 0, 255));

    // Sets: room A, room B, and a third nobody can reach; the doorway joins A and B.
    for (const ePlaneSet& volume :
         {halfSpace({0, -1, 0}, 300), halfSpace({0, 1, 0}, -300), halfSpace({0, 1, 0}, -5000)}) {
      eVisSet& set = *new (scene->visSets) eVisSet;
      set.localizer.sets.add(volume);
    }
    scene->visSets[0].portals.add(0);
    scene->visSets[1].portals.add(0);
    ePortal door;
    door.side0 = 0, door.side1 = 1;
    door.corners[0] = {-50, 300, -60}, door.corners[1] = {50, 300, -60};
    door.corners[2] = {50, 300, 60}, door.corners[3] = {-50, 300, 60};
    scene->portals.add(door);
    roomA->setVisMask(0b001);
    roomB->setVisMask(0b010);
    roomB->getChild("ghost")->setVisMask(0b100);

    createWSGroups(scene);
    compileMeshes(scene);
    eWSGroup::postBegin();
    obs->setPos({-40, 0, 30});
    obs->setPitchYaw(8, 4);
  }

  std::vector<u8> rgb() {
    std::vector<u8> out;
    for (const gxtest::Rgba& p : picture()) out.insert(out.end(), {p.r, p.g, p.b});
    return out;
  }
};

TEST_F(ScenePicture, TwoRoomsThroughADoorway) {
  testing::internal::CaptureStdout();
  build();
  testing::internal::GetCapturedStdout();
  clear({20, 20, 30, 255});
  draw();
  EXPECT_EQ(theVisMask, 0b011u) << "room B is seen through the doorway";
  EXPECT_EQ(numProcessedLights, 4) << "both lights, in both passes";
  EXPECT_TRUE(testsupport::matchesReference(rgb(), 640, 480, "engine/render/tests/pictures/two_rooms.png"));
}

}  // namespace
