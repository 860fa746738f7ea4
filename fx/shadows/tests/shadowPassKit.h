// A scene for the shadow-pass tests: a vertex-coloured floor under the
// observer, the pass controls around the volumes, the casters drawn after the
// pass, and a light whose eye-space position a probe publishes before the
// volumes draw (the casters' job in the game). The frame is cleared as the
// main loop clears it: alpha 127, then alpha writes off.
#pragma once
#include "engine/scene/eScene.h"
#include "engine/scene/eTraverseAction.h"
#include "engine/render/tests/roomKit.h"
#include "engine/render/tests/sceneDrawKit.h"
#include "fx/shadows/eShadowVolume.h"

namespace shadowPassKit {

using roomKit::Quad;

// Detaches every child.
inline void clearGroup(eGroup* g) {
  while (g->numChildren()) g->detachChild(g->getIthChild(0));
}

// A floor seen from above, drawn as the main loop draws a frame.
struct FloorScene : sceneDrawKit::SceneTest {
  void SetUp() override {
    SceneTest::SetUp();
    scene->setAsCurrent();
    eShadowCtrl::_WasBegin = false;
    eSimpleShadow::_ShadowCount = 0;
    obs->setPos({0, 0, 150});
    obs->setPitchYaw(25, 0);
    floor = roomKit::mesh("floor", scene, roomKit::material(false),
                          roomKit::grid({{-400, 50, 0}, {800, 0, 0}, {0, 700, 0}}, 4), {200, 180, 160, 255});
  }
  void TearDown() override {
    eShadowCtrl::_WasBegin = false;
    SceneTest::TearDown();
  }
  void frame() {
    roomKit::compileMeshes(scene);
    clear({20, 30, 40, 127});
    GXSetAlphaUpdate(GX_FALSE);
    draw();
  }
  // Where a world point lands on the 640 x 480 frame.
  static std::pair<int, int> pixelOf(eDrawContext& dc, const ePoint3& world) {
    const ePoint3 e = dc.matrixStack.getView().xform43(world);
    const float* p = &_ProjectionMatrix[0];
    const float x = p[0] * e.x + p[4] * e.y + p[8] * e.z + p[12], y = p[1] * e.x + p[5] * e.y + p[9] * e.z + p[13];
    const float w = p[3] * e.x + p[7] * e.y + p[11] * e.z + p[15];
    return {int((x / w + 1) * 320), int((1 - y / w) * 240)};
  }
  gxtest::Rgba at(const ePoint3& world) {
    const auto [x, y] = pixelOf(dc, world);
    return gxtest::efb(x, y);
  }
  std::vector<u8> rgb() {
    std::vector<u8> out;
    for (const gxtest::Rgba& p : picture()) out.insert(out.end(), {p.r, p.g, p.b});
    return out;
  }

  eTriMesh* floor;
};

// The pass controls placed by hand around a group of volumes, the boxes they
// extrude drawn after it.
struct ShadowScene : FloorScene {
  void SetUp() override {
    FloorScene::SetUp();
    light = new sceneDrawKit::Probe("light", scene, eNode::kDrawPass1, nullptr);
    light->onDraw = [this](eDrawContext* dc) { theViewLightPos = dc->matrixStack.getView().xform43(lightAt); };
    opening = new eShadowCtrl(true, additive());
    scene->attachChild(opening, -1);
    volumes = new eGroup("volumes", scene);
    closing = new eShadowCtrl(false);
    scene->attachChild(closing, -1);
    casters = new eGroup("casters", scene);
  }

  static eRef<eMaterial> additive() {
    eRef<eMaterial> m = new eMaterial(static_cast<eTexture*>(nullptr));
    m->setTranspMode(eMaterial::TM_ADDITIVE);
    return m;
  }
  // A box drawn after the pass and its hidden twin that the volume extrudes.
  eShadowVolume* caster(const eBox3& b, eRGBAColor colour = {60, 90, 200, 255}) {
    roomKit::mesh("box", casters, roomKit::material(false), roomKit::boxFaces(b), colour);
    eTriMesh* source = roomKit::mesh("source", casters, roomKit::material(false), roomKit::boxFaces(b), colour);
    source->setFlags(eNode::kVisible, false);
    eShadowVolume* v = new eShadowVolume(source);
    volumes->attachChild(v, -1);
    return v;
  }
  // No volume and no caster; the context forgets the freed materials.
  void clearCasters() {
    clearGroup(volumes);
    clearGroup(casters);
    dc.material = nullptr;
    dc.materialState = nullptr;
  }

  sceneDrawKit::Probe* light;
  ePoint3 lightAt{0, 0, 5000};
  eShadowCtrl *opening, *closing;
  eGroup *volumes, *casters;
};

// Pixels whose colour (not alpha) differs between two pictures.
inline int colourDifferences(const std::vector<gxtest::Rgba>& a, const std::vector<gxtest::Rgba>& b) {
  int n = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b;
  return n;
}

// 127/255 of a channel, as the blend unit rounds it.
inline int shadowed(int c) { return (c * 127 + 127) / 255; }

}  // namespace shadowPassKit
