// The draw context: frustum culling, transform and cull-face sync, the GX
// groups each material change sends, opacity, fog, the texture matrix and the
// 2D projection, observed in the GX stand-in's state.
#include <string>

#include "engine/render/eEnvironment.h"
#include "engine/render/eMaterial.h"
#include "engine/render/eObserver.h"
#include "engine/render/tests/renderKit.h"
#include "engine/scene/tests/sceneKit.h"
#include "foundation/tests/deathTest.h"

namespace {

using renderKit::RenderTest;
gx::State& gs() { return gx::state(); }

// A frame seen from the origin looking along +Y (range 32 … 220000, fov 75).
struct FrameTest : RenderTest {
  void SetUp() override {
    RenderTest::SetUp();
    obs = new eObserver;
    dc.beginFrame(obs);
  }
  void TearDown() override {
    dc.endFrame();
    RenderTest::TearDown();
  }
  eRef<eObserver> obs;
};

using CullTest = FrameTest;

TEST_F(CullTest, Spheres) {
  // The left plane meets y = 100 at x = -100 · (4/3) tan 37.5°.
  const float edge = -100.0f * 1.3333334f * std::tan(37.5f * 3.14159265f / 180.0f);
  struct Case {
    const char* what;
    eSphere s;
    u32 expected;
  } cases[] = {
      {"inside", {{0, 100, 0}, 1}, 0x40},
      {"behind", {{0, -100, 0}, 1}, 0},
      {"on the left edge, inside the guard band", {{edge, 100, 0}, 5}, 0x80},
      {"reaching beyond the guard band", {{0, 1000, 0}, 5000}, 0xC0},
      {"radius -0.0", {{0, 100, 0}, -0.0f}, 0},
      {"radius 0 on the near plane", {{0, 32, 0}, 0}, 0x40},
      {"touching the near plane from outside", {{0, 31, 0}, 1}, 0x80},
  };
  for (const Case& c : cases) EXPECT_EQ(dc.vfSphereCull(c.s), c.expected) << c.what;
  // The radius follows the stack's scale.
  dc.matrixStack.push();
  dc.matrixStack.scale(-100);
  EXPECT_EQ(dc.vfSphereCull({{0, -1, 0}, 0.8f}), 0x80u) << "centre at y 100, radius 80 crosses the sides";
  dc.matrixStack.pop();
}

TEST_F(CullTest, Boxes) {
  struct Case {
    const char* what;
    eBox3 box;
    u32 state;
    u32 expected;
  } cases[] = {
      {"inside", {{-1, 99, -1}, {1, 101, 1}}, 0xC0, 0x40},
      {"behind", {{-1, -101, -1}, {1, -99, 1}}, 0xC0, 0},
      {"empty", {{1, 100, 0}, {-1, 100, 0}}, 0xC0, 0},
      {"across the near plane", {{-1, 20, -1}, {1, 40, 1}}, 0xC0, 0xC0},
      {"across the left plane only keeps the state", {{-200, 99, -1}, {0, 101, 1}}, 0x80, 0x80},
      {"left of the view, though it crosses the near plane", {{-500, 20, -1}, {-400, 40, 1}}, 0xC0, 0},
  };
  for (const Case& c : cases) {
    dc.cullState = c.state;
    EXPECT_EQ(dc.vfBoxCull(c.box), c.expected) << c.what;
  }
}

TEST_F(FrameTest, EndFrameAfterAnUnmatchedPushIsFatal) {
  dc.matrixStack.push();
  EXPECT_DEATH((consoleToStderr(), dc.endFrame()), "eMatrixStack::end\\(\\): stack is not empty.");
  dc.matrixStack.pop();
}

TEST_F(FrameTest, MirroredTransformFlipsTheCullFaceAtItsSync) {
  eRef<eTransform> t(new eTransform("t", nullptr));
  dc.syncTransform();  // transform null, as loaded: nothing
  EXPECT_EQ(dc.numTransformLoads, 0);
  eSRP mirrored(eCtorIDENTITY);
  mirrored.scale = -1;
  t->update(nullptr, 0, 0, &mirrored, false);
  dc.transform = t;
  dc.syncTransform();
  EXPECT_EQ(dc.numTransformLoads, 1);
  EXPECT_EQ(gs().cull, GX_CULL_BACK);
  dc.syncTransform();
  EXPECT_EQ(dc.numTransformLoads, 1) << "unchanged transform: no reload";
  // With a two-sided material bound only the wanted mode changes.
  eRef<eMaterial> twoSided(new eMaterial);
  twoSided->setTwoSided(true);
  dc.setMaterial(twoSided, 0);
  dc.setInvertCullFaceSign(true);
  EXPECT_EQ(dc.cullMode, GX_CULL_FRONT);
  EXPECT_EQ(gs().cull, GX_CULL_NONE);
  dc.transform = nullptr;
}

// Which GX groups a material change sends: C cull, A alpha compare, T texture
// stages, B blend, Z depth mode.
struct MaterialCase {
  const char* what;
  u8 before, after;  // flag bytes of the material bound first and then
  int mapIndex;
  const char* groups;
};

class MaterialGroups : public RenderTest, public ::testing::WithParamInterface<MaterialCase> {};

std::string sentGroups() {
  std::string s;
  if (gs().cull != GX_CULL_ALL) s += "C";
  if (gs().alphaComp[0] != GX_NEVER) s += "A";
  if (gs().numStages != 0) s += "T";
  if (gs().blendType != GX_BM_LOGIC) s += "B";
  if (gs().zFunc != GX_NEVER) s += "Z";
  return s;
}

TEST_P(MaterialGroups, SendsExactlyTheChangedGroups) {
  const MaterialCase& c = GetParam();
  eRef<eTexture> tex(new eTexture);
  eRef<eMaterial> first(new eMaterial(tex)), second(new eMaterial(tex));
  first->flags = c.before;
  second->flags = c.after;
  dc.setMaterial(first, 0);
  // Sentinels the renderer never sends.
  gs().cull = GX_CULL_ALL, gs().alphaComp[0] = GX_NEVER, gs().numStages = 0;
  gs().blendType = GX_BM_LOGIC, gs().zFunc = GX_NEVER;
  const int calls = dc.numMaterialCalls, changes = dc.numMaterialChanges;
  dc.setMaterial(second, c.mapIndex);
  EXPECT_EQ(sentGroups(), c.groups);
  EXPECT_EQ(dc.numMaterialCalls, calls + 1);
  EXPECT_EQ(dc.numMaterialChanges, changes + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MaterialGroups,
    ::testing::Values(MaterialCase{"same flags", 0x00, 0x00, 0, ""},
                      MaterialCase{"two-sided", 0x00, 0x01, 0, "C"},
                      MaterialCase{"blend from opaque", 0x00, 0x02, 0, "BZ"},
                      MaterialCase{"alpha-tested blend draws opaque", 0x00, 0x0A, 0, "A"},
                      MaterialCase{"additive after blend: only the blend mode", 0x02, 0x04, 0, "B"},
                      MaterialCase{"opaque after blend writes depth again", 0x02, 0x00, 0, "BZ"},
                      MaterialCase{"second map of an opaque material blends", 0x00, 0x00, 1, "TBZ"},
                      MaterialCase{"map beyond the count: untextured", 0x00, 0x00, 5, "TBZ"}));

TEST(MaterialFlags, ResolvedForTheBoundTextureAndMap) {
  constexpr u32 kBlend = 0x02, kAdditive = 0x04;
  struct Case {
    const char* what;
    u32 flags;
    bool textured;
    int mapIndex;
    u32 want;
  } cases[] = {
      {"opaque, textured", 0, true, 0, 0},
      {"other bits kept", eMaterial::kTwoSided | eMaterial::kOnTop, true, 0, eMaterial::kTwoSided | eMaterial::kOnTop},
      {"no texture", eMaterial::kTwoSided, false, 0, eMaterial::kTwoSided | eMaterial::kUntextured},
      {"no material, later map", 0, false, 3, kBlend | eMaterial::kUntextured},
      {"alpha-tested blend draws opaque", kBlend | eMaterial::kAlphaTest, true, 0, eMaterial::kAlphaTest},
      {"... on a later map too", kBlend | eMaterial::kAlphaTest, true, 1, eMaterial::kAlphaTest},
      {"opaque on a later map blends", 0, true, 1, kBlend},
      {"... without its alpha test", eMaterial::kAlphaTest, true, 2, kBlend},
      {"blend on a later map", kBlend, true, 1, kBlend},
      {"additive on a later map", kAdditive, true, 1, kAdditive},
  };
  for (const Case& c : cases)
    EXPECT_EQ(eDrawContext::resolveMaterialFlags(c.flags, c.textured, c.mapIndex), c.want) << c.what;
}

TEST_F(RenderTest, SameMaterialTwiceOnlyCounts) {
  eRef<eMaterial> m(new eMaterial(new eTexture));
  dc.setMaterial(m, 0);
  const int changes = dc.numMaterialChanges;
  gs().numStages = 0;
  dc.setMaterial(m, 0);
  EXPECT_EQ(dc.numMaterialChanges, changes);
  EXPECT_EQ(gs().numStages, 0);
}

// A freed material, state or texture is never taken for the one applied
// last: the next material binds afresh.
TEST_F(RenderTest, FreedMaterialsAreForgotten) {
  ASSERT_EQ(eDrawContext::_Current, &dc);
  eRef<eMaterial> m(new eMaterial(new eTexture));
  m->setMaterialState(new eMaterialState);
  dc.setMaterial(m, 0);
  ASSERT_EQ(dc.materialState, m->getMaterialState());
  m->setMaterialState(nullptr);
  EXPECT_EQ(dc.materialState, nullptr);
  EXPECT_EQ(dc.material, m.get());
  m->maps[0] = nullptr;
  EXPECT_EQ(dc.texture, eDrawContext::kNoTexture);
  m = nullptr;
  EXPECT_EQ(dc.material, nullptr);
  const int changes = dc.numMaterialChanges;
  eRef<eMaterial> next(new eMaterial(new eTexture));
  dc.setMaterial(next, 0);
  EXPECT_EQ(dc.numMaterialChanges, changes + 1);
}

TEST_F(RenderTest, BlendedMaterialsLeaveDepthWritesOff) {
  eRef<eMaterial> blend(new eMaterial), additive(new eMaterial), opaque(new eMaterial);
  blend->setTranspMode(eMaterial::TM_BLEND);
  additive->setTranspMode(eMaterial::TM_ADDITIVE);
  dc.setMaterial(blend, 0);
  EXPECT_FALSE(dc.depthWrite);
  EXPECT_EQ(gs().blendDst, GX_BL_INVSRCALPHA);
  dc.setMaterial(additive, 0);
  EXPECT_FALSE(dc.depthWrite);
  EXPECT_EQ(gs().blendDst, GX_BL_ONE);
  dc.setMaterial(opaque, 0);
  EXPECT_TRUE(dc.depthWrite);
  EXPECT_TRUE(gs().zUpdate);
  EXPECT_EQ(gs().blendType, GX_BM_NONE);
}

TEST_F(RenderTest, DepthFunctionIsExchangedWithTheContextsWriteFlag) {
  const u32 start = _CurrentDepthFn;
  dc.disableDepthTest();
  EXPECT_EQ(gleGetSetDepthFunc(GX_ALWAYS), start);
  EXPECT_EQ(gs().zFunc, GX_ALWAYS);
  EXPECT_FALSE(gs().zUpdate);
  dc.enableDepthTest();
  EXPECT_EQ(gleGetSetDepthFunc(start), static_cast<u32>(GX_ALWAYS));
  EXPECT_TRUE(gs().zUpdate);
}

TEST_F(RenderTest, OpacityNestsAndSwitchesTheStageProgram) {
  eRef<eMaterial> m(new eMaterial(new eTexture));
  dc.setMaterial(m, 0);
  EXPECT_EQ(gs().numStages, 1) << "black ambient, opacity 1: one stage";
  const float outer = dc.pushOpacity(0.5f);
  EXPECT_EQ(gs().numStages, 4);
  EXPECT_TRUE(dc.nodeTransp);
  const float inner = dc.pushOpacity(0.5f);
  EXPECT_EQ(eDrawContext_opacity, 0.25f);
  EXPECT_EQ(gs().tevReg[GX_TEVREG2][3], 63);
  dc.popOpacity(inner);
  EXPECT_TRUE(dc.nodeTransp) << "only the outer pop clears it";
  dc.popOpacity(outer);
  EXPECT_FALSE(dc.nodeTransp);
  EXPECT_EQ(gs().numStages, 1);
}

TEST_F(FrameTest, FogFollowsTheRecordAndFadesAdditiveToBlack) {
  eRef<eFogEnv> fog(new eFogEnv);
  fog->color = {1.0f, 0.5f, 0.0f};
  fog->start = 100, fog->end = 1000;
  dc.setFogEnv(fog);
  EXPECT_EQ(gs().fogType, GX_FOG_PERSP_LIN);
  EXPECT_EQ(gs().fogStart, 100.0f);
  EXPECT_EQ(gs().fogEnd, 1000.0f);
  EXPECT_EQ(gs().fogNear, 32.0f);
  EXPECT_EQ(gs().fogFar, 220000.0f);
  EXPECT_EQ(gs().fogColor.g, 127);
  gs().fogType = 99;
  dc.setFogEnv(fog);
  EXPECT_EQ(gs().fogType, 99) << "the same record twice sends nothing";

  eRef<eMaterial> additive(new eMaterial), blend(new eMaterial);
  additive->setTranspMode(eMaterial::TM_ADDITIVE);
  blend->setTranspMode(eMaterial::TM_BLEND);
  dc.setMaterial(additive, 0);
  EXPECT_EQ(gs().fogColor.r, 0);
  dc.setMaterial(blend, 0);
  EXPECT_EQ(gs().fogColor.r, 255);

  dc.setFogEnv(nullptr);
  EXPECT_EQ(gs().fogType, GX_FOG_NONE);
  EXPECT_EQ(gs().fogColor.r, 0);
}

TEST_F(RenderTest, TextureTransformUsesTheFractionOfItsOffset) {
  struct Case {
    float uOffset, vScale;
    float row0[4], row1[4];
  } cases[] = {
      {2.25f, 1, {1, 0, 0, -0.25f}, {0, 1, 0, 0}},
      {0.25f, 1, {1, 0, 0, -0.25f}, {0, 1, 0, 0}},
      {-0.25f, 2, {1, 0, 0, -0.75f}, {0, 2, 0, 0.5f}},
  };
  for (const Case& c : cases) {
    eRef<eTexTransform> t(new eTexTransform);
    t->uOffset = new sceneKit::ValueCtrl<float>(c.uOffset);
    t->vScale = new sceneKit::ValueCtrl<float>(c.vScale);
    dc.setTexTransform(t);
    for (int i = 0; i < 4; ++i) {
      EXPECT_FLOAT_EQ(gs().texMtx[0][0][i], c.row0[i]) << c.uOffset;
      EXPECT_FLOAT_EQ(gs().texMtx[0][1][i], c.row1[i]) << c.uOffset;
    }
    dc.setTexTransform(nullptr);
    EXPECT_EQ(gs().texMtx[0][0][3], 0.0f);
  }
}

TEST_F(FrameTest, EndOrtho2DRestoresThe3DProjectionAndDirtiesTheTransform) {
  const bool wasPerspective = !gs().ortho;
  dc.loadedTransform = dc.transform = reinterpret_cast<eTransform*>(&dc);  // as after a sync
  dc.beginOrtho2D(0, ORTHO_W, ORTHO_H, 0);
  EXPECT_TRUE(gs().ortho);
  dc.endOrtho2D();
  EXPECT_TRUE(wasPerspective);
  EXPECT_FALSE(gs().ortho) << "outside a 2D group: the observer's perspective";
  EXPECT_EQ(dc.loadedTransform, nullptr);
  isInOrthoNode = true;
  dc.endOrtho2D();
  isInOrthoNode = false;
  EXPECT_TRUE(gs().ortho) << "inside one: the unit orthographic projection";
  dc.transform = nullptr;
}

TEST_F(RenderTest, LitMaterialStatesTakeTheLightsAndTheAmbient) {
  _numActiveA3DLights = 2;
  eEnvironment::infinitySlots = 3;
  dc.setGlobalAmbient({0.2f, 0.2f, 0.2f, 1.0f});
  EXPECT_EQ(gs().numStages, 1) << "nothing lit is bound: the ambient waits";
  eRef<eMaterial> lit(new eMaterial), unlit(new eMaterial);
  lit->setMaterialState(new eMaterialState);
  unlit->setMaterialState(new eMaterialState);
  unlit->getMaterialState()->setA3DEnabled(false);
  dc.setMaterial(lit, 0);
  EXPECT_EQ(gs().chan[0].lightMask, 3);
  EXPECT_EQ(gs().tevReg[GX_TEVREG2][0], 51);
  EXPECT_EQ(gs().numStages, 4);
  dc.setMaterial(unlit, 0);
  EXPECT_EQ(gs().chan[0].lightMask, 0);
  EXPECT_EQ(gs().numStages, 1);
  _numActiveA3DLights = 0;
  eEnvironment::infinitySlots = 0;
  dc.setGlobalAmbient({0, 0, 0, 0});
}

}  // namespace
