// Lights, environments and the global light controller: what each light loads
// into its GX slot, the slot policy over nested environments, fog scoping,
// records and copies.
#include <gtest/gtest.h>

#include "engine/render/eEnvironment.h"
#include "engine/render/eGlobalLightCtrl.h"
#include "engine/render/eMaterial.h"
#include "engine/render/tests/sceneDrawKit.h"
#include "foundation/eAxisAngle.h"
#include "foundation/eCloner.h"
#include "foundation/eMsg.h"
#include "foundation/tests/archive_bytes.h"
#include "foundation/tests/deathTest.h"
#include "engine/scene/tests/sceneKit.h"

static bool operator==(const ePoint4& a, const ePoint4& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
static std::ostream& operator<<(std::ostream& os, const ePoint4& p) {
  return os << '(' << p.x << ", " << p.y << ", " << p.z << ", " << p.w << ')';
}

namespace {

using namespace sceneDrawKit;
gx::State& gs() { return gx::state(); }
GXColor rgb(u8 r, u8 g, u8 b) { return {r, g, b, 255}; }
bool operator==(GXColor a, GXColor b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// ---- Lights ----

TEST(Lights, Defaults) {
  const int before = eLight::_InstanceCount;
  eRef<eAmbientLight> ambient = new eAmbientLight;
  eRef<eOmniLight> omni = new eOmniLight;
  eRef<eDirectionalLight> directional = new eDirectionalLight;
  EXPECT_EQ(eLight::_InstanceCount, before + 3);
  EXPECT_EQ(ambient->diffuse, ePoint4(0, 0, 0, 0));
  EXPECT_EQ(ambient->ambient, ePoint4(1, 1, 1, 1));
  EXPECT_EQ(omni->diffuse, ePoint4(1, 1, 1, 1));
  EXPECT_EQ(omni->specular, ePoint4(0, 0, 0, 0));
  EXPECT_EQ(omni->attenuation[0], 1.0f);
  EXPECT_EQ(omni->attenuation[1] + omni->attenuation[2], 0.0f) << "no falloff";
  EXPECT_EQ(directional->direction, ePoint3(1, 0, 0));
  for (eLight* l : {static_cast<eLight*>(ambient), static_cast<eLight*>(omni), static_cast<eLight*>(directional)})
    EXPECT_TRUE(l->hasFlags(eNode::kDrawPass3)) << "only the debug pass visits lights";
  EXPECT_TRUE(ambient->isInfinity() && directional->isInfinity() && !omni->isInfinity());
  EXPECT_EQ(eLight::_TypeInfo.newObject(), nullptr) << "the base is abstract";
  eRef<eGroup> parent = new eGroup;
  eRef<eDirectionalLight> named = new eDirectionalLight("sun", parent);
  EXPECT_EQ(named->getParent(), parent.get());
  EXPECT_TRUE(parent->hasFlags(eNode::kDrawPass3)) << "the parent's summary follows";
}

struct LightApply : renderKit::RenderTest {
  void SetUp() override {
    RenderTest::SetUp();
    eMatrix4 view(eCtorIDENTITY);
    view[14] = -5;  // the eye 5 units back along z
    dc.matrixStack.setView(view);
    parent = new eTransform;
    parent->setPos({10, 0, 0});
    parent->postLoadLocalSRP();
  }
  void TearDown() override {
    dc.matrixStack.setView(eMatrix4(eCtorIDENTITY));
    RenderTest::TearDown();
  }
  eRef<eTransform> parent;
};

TEST_F(LightApply, OmniLightsInEyeSpace) {
  eOmniLight* omni = new eOmniLight;
  parent->attachChild(omni, -1);
  omni->position = {1, 2, 3};
  omni->diffuse = {0.5f, 1, 2, 1};
  omni->attenuation[1] = 0.5f, omni->attenuation[2] = 0.25f;
  omni->apply(&dc, 6);
  const GXLightObj& l = gs().lights[6];
  EXPECT_EQ(ePoint3(l.pos[0], l.pos[1], l.pos[2]), ePoint3(11, 2, -2));
  EXPECT_EQ(ePoint3(l.k[0], l.k[1], l.k[2]), ePoint3(1, 0.5f, 0.25f));
  EXPECT_TRUE(l.color == rgb(127, 255, 255)) << "colours clamped to 0 … 1";
  // Without a transform ancestor the light is placed by the identity.
  eRef<eOmniLight> loose = new eOmniLight;
  loose->position = {1, 2, 3};
  loose->apply(&dc, 5);
  EXPECT_EQ(ePoint3(gs().lights[5].pos[0], gs().lights[5].pos[1], gs().lights[5].pos[2]), ePoint3(1, 2, -2));
}

TEST_F(LightApply, DirectionalLightsFarAwayAlongTheirDirection) {
  parent->setRot(eQuat(eAxisAngle({0, 0, 1}, 16384)));
  parent->postLoadLocalSRP();
  eDirectionalLight* sun = new eDirectionalLight("sun", parent);
  sun->ambient = {0.1f, 0.2f, 0.3f, 1};
  sun->apply(&dc, 1);
  const ePoint3 d = parent->getWorldSRP().rotation * ePoint3(1, 0, 0) * 1e9f;
  const GXLightObj& l = gs().lights[1];
  EXPECT_EQ(ePoint3(l.pos[0], l.pos[1], l.pos[2]), d) << "the rotation only: no translation";
  EXPECT_EQ(_AmbLightTable[1], sun->ambient);
  // A target at the light's parent: no direction, the light at the eye.
  eRef<eTransform> target = new eTransform;
  target->setPos({10, 0, 0});
  target->postLoadLocalSRP();
  sun->target = target;
  sun->apply(&dc, 2);
  EXPECT_EQ(ePoint3(gs().lights[2].pos[0], gs().lights[2].pos[1], gs().lights[2].pos[2]), ePoint3(0, 0, 0));
  // An ambient light only counts through its ambient colour.
  eRef<eAmbientLight> fill = new eAmbientLight;
  fill->ambient = {0.5f, 0.5f, 0.5f, 1};
  fill->apply(&dc, 0);
  EXPECT_TRUE(gs().lights[0].color == (GXColor{0, 0, 0, 0}));
  EXPECT_EQ(_AmbLightTable[0], fill->ambient);
  for (ePoint4& e : _AmbLightTable) e = {0, 0, 0, 0};
}

TEST(Lights, ScriptDumpAndMultiplier) {
  eRef<eOmniLight> omni = new eOmniLight;
  Cell stack[4] = {Cell::ofFloat(1), Cell::ofFloat(2), Cell::ofFloat(3), Cell::ofInt(9)};
  EXPECT_EQ(omni->setPositionT(stack + 3), stack) << "\"setPosition\" pops three cells";
  EXPECT_EQ(omni->position, ePoint3(1, 2, 3));

  const auto dumped = [](eNode* n) {
    std::ostringstream os;
    n->dump(os, 0);
    return os.str();
  };
  omni->attenuation[2] = 0.01f;
  EXPECT_NE(dumped(omni).find("far atten start radius: c: 10\n"), std::string::npos) << dumped(omni);
  omni->attenuation[2] = 0;
  EXPECT_EQ(dumped(omni).find("far atten"), std::string::npos);
  EXPECT_NE(dumped(omni).find("specular: "), std::string::npos);
  eRef<eDirectionalLight> sun = new eDirectionalLight;
  EXPECT_NE(dumped(sun).find("target = null"), std::string::npos);

  omni->setAlpha(0.25f);
  EXPECT_EQ(getMultiplier(omni), 0.25f);
  omni->setVisCtrl(new sceneKit::ValueCtrl<float>(0.75f));
  EXPECT_EQ(getMultiplier(omni), 0.75f) << "the visibility controller at time 0";
}

// ---- Environments ----

// Records the light and fog state the drawing of a subtree sees.
struct Seen {
  u8 mask;
  int omniIndex, numInfinity;
  u8 infinitySlots;
  eFogEnv* fog;
  u8 gxFog;
};

struct Environments : SceneTest {
  void SetUp() override {
    SceneTest::SetUp();
    eEnvironment::warnInfinity = eEnvironment::warnRange = true;
    lit = new eMaterial;
    lit->setMaterialState(new eMaterialState);
  }
  void TearDown() override {
    EXPECT_EQ(_LightMask, 0) << "every light bit is taken back";
    EXPECT_EQ(_numActiveA3DLights, 0);
    EXPECT_EQ(eEnvironment::_OmniLightIndex, 7);
    EXPECT_EQ(eEnvironment::infinitySlots, 0);
    dc.setFogEnv(nullptr);
    SceneTest::TearDown();
  }
  eEnvironment* env(const char* name, eGroup* parent) {
    eEnvironment* e = new eEnvironment(name);
    parent->attachChild(e, -1);
    e->setFlags(eNode::kNoVFC, true);
    return e;
  }
  template <class L>
  L* light(eEnvironment* e, float red) {
    L* l = new L;
    l->diffuse = {red, 0, 0, 1};
    e->lights.add(l);
    return l;
  }
  // A probe that binds a lit material and records what it sees.
  Probe* probe(const char* name, eGroup* parent, Seen* seen) {
    Probe* p = new Probe(name, parent, eNode::kDrawPass1, &log);
    p->onDraw = [this, seen](eDrawContext* c) {
      c->setMaterial(lit, 0);
      *seen = {_LightMask, eEnvironment::_OmniLightIndex, _numActiveA3DLights, eEnvironment::infinitySlots,
               c->fogEnv, gs().fogType};
    };
    return p;
  }
  u8 red(int slot) { return gs().lights[slot].color.r; }

  eRef<eMaterial> lit;
  Log log;
};

TEST_F(Environments, AOneDisabledChildSkipsEverything) {
  for (int children : {1, 2}) {
    TearDown();
    SetUp();
    eEnvironment* e = env("e", scene);
    light<eOmniLight>(e, 1);
    e->setFog(new eFogEnv);
    for (int i = 0; i < children; ++i) {
      Probe* p = new Probe("off", e, eNode::kDrawPass1, &log);
      p->setFlags(eNode::kEnabled, false);
    }
    gs().lights[7] = {};
    draw();
    EXPECT_EQ(numTraversedEnvironments, children - 1) << children;
    EXPECT_EQ(numProcessedLights, children - 1);
    EXPECT_EQ(numProcessedFogs, children - 1);
    EXPECT_EQ(red(7), children == 1 ? 0 : 255) << children;
  }
}

TEST_F(Environments, FourDirectionalLightsTakeSlotsZeroToTwo) {
  eEnvironment* e = env("outer", scene);
  for (int i = 0; i < 4; ++i) light<eDirectionalLight>(e, 0.25f * float(i + 1));
  Seen in{}, second{};
  probe("in", e, &in);
  eEnvironment* later = env("later", scene);
  for (int i = 0; i < 4; ++i) light<eDirectionalLight>(later, 0.25f * float(i + 1));
  probe("too", later, &second);

  testing::internal::CaptureStdout();
  draw();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "more than 3 infinity lights in hierarchy. env: $/outer\n") << "once, for the first only";
  EXPECT_EQ(red(0), 63);
  EXPECT_EQ(red(1), 127);
  EXPECT_EQ(red(2), 191);
  EXPECT_EQ(in.numInfinity, 4) << "refused lights count";
  EXPECT_EQ(in.infinitySlots, 0b111);
  EXPECT_EQ(in.mask, 0b111) << "a lit material switches the infinity slots on";
}

TEST_F(Environments, LightsWithRangeFillFromSlotSevenDown) {
  eEnvironment* outer = env("outer", scene);
  light<eOmniLight>(outer, 0.5f);
  eEnvironment* inner = env("inner", outer);
  light<eOmniLight>(inner, 1);
  Seen deep{}, after{};
  probe("deep", inner, &deep);
  probe("after", outer, &after);
  draw();
  EXPECT_EQ(red(7), 127);
  EXPECT_EQ(red(6), 255);
  EXPECT_EQ(deep.mask, 0xC0);
  EXPECT_EQ(deep.omniIndex, 5);
  EXPECT_EQ(after.mask, 0x80) << "the inner light is taken back, the outer one stays";
  EXPECT_EQ(after.omniIndex, 6);
}

TEST_F(Environments, SixLightsWithRangeLeaveTwoInfinitySlots) {
  eEnvironment* outer = env("outer", scene);
  for (int i = 0; i < 6; ++i) light<eOmniLight>(outer, 1);
  eEnvironment* inner = env("inner", outer);
  for (int i = 0; i < 3; ++i) light<eDirectionalLight>(inner, 1);
  Seen deep{}, after{};
  probe("deep", inner, &deep);
  probe("after", outer, &after);
  testing::internal::CaptureStdout();
  draw();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "more than 3 infinity lights in hierarchy. env: $/outer/inner\n");
  EXPECT_EQ(deep.omniIndex, 1);
  EXPECT_EQ(deep.numInfinity, 3);
  EXPECT_EQ(deep.mask, 0xFF);
  EXPECT_EQ(after.mask, 0xFC) << "the refused light leaves slot 2 to its light with range";
  EXPECT_EQ(after.omniIndex, 1);
  EXPECT_EQ(after.numInfinity, 0);
}

TEST_F(Environments, ARefusedLightWithRangeGivesNothingBack) {
  eEnvironment* outer = env("outer", scene);
  light<eOmniLight>(outer, 1);
  for (int i = 0; i < 3; ++i) light<eDirectionalLight>(outer, 1);
  eEnvironment* inner = env("inner", outer);
  for (int i = 0; i < 5; ++i) light<eOmniLight>(inner, 1);
  Seen deep{}, after{};
  probe("deep", inner, &deep);
  probe("after", outer, &after);
  testing::internal::CaptureStdout();
  draw();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "lights with range collide with infinity lights in hierarchy. env: $/outer/inner\n");
  EXPECT_EQ(deep.mask, 0xFF);
  EXPECT_EQ(deep.omniIndex, 2);
  EXPECT_EQ(after.omniIndex, 6) << "the outer light still holds slot 7";
  EXPECT_EQ(after.mask, 0x87);
}

TEST_F(Environments, FogScopesItsSubtree) {
  eRef<eFogEnv> outerFog = new eFogEnv;
  eEnvironment* outer = env("outer", scene);
  outer->setFog(outerFog);
  eEnvironment* noFlag = env("plain", outer);
  eEnvironment* clear = env("clear", outer);
  clear->setFlags(eEnvironment::kHasFog, true);  // the flag without a fog
  Seen plain{}, cleared{}, after{};
  probe("plain", noFlag, &plain);
  probe("cleared", clear, &cleared);
  probe("after", outer, &after);
  draw();
  EXPECT_EQ(plain.fog, outerFog.get()) << "no flag: the fog stays";
  EXPECT_EQ(cleared.fog, nullptr) << "the flag with no fog switches fog off";
  EXPECT_EQ(cleared.gxFog, GX_FOG_NONE);
  EXPECT_EQ(after.fog, outerFog.get()) << "and the outer fog comes back";
  EXPECT_EQ(after.gxFog, GX_FOG_PERSP_LIN);
  EXPECT_EQ(numProcessedFogs, 2);
}

TEST_F(Environments, CopiesHaveNoFog) {
  eRef<eEnvironment> source = new eEnvironment("source");
  source->setFog(new eFogEnv);
  source->emissive = {0.5f, 0.5f, 0.5f, 1};
  eDirectionalLight* sun = light<eDirectionalLight>(source, 1);
  eCloner cloner;
  eRef<eEnvironment> copy = static_cast<eEnvironment*>(cloner.clone(source.get()));
  EXPECT_EQ(copy->fog, nullptr);
  EXPECT_TRUE(copy->hasFog()) << "the flag is copied";
  EXPECT_EQ(copy->emissive, source->emissive);
  ASSERT_EQ(copy->lights.length(), 1);
  EXPECT_NE(copy->lights[0].get(), sun);
  EXPECT_EQ(copy->lights[0]->getType(), &eDirectionalLight::_TypeInfo);
  // Drawn inside a fogged environment, the copy's subtree has no fog.
  eEnvironment* outer = env("outer", scene);
  outer->setFog(new eFogEnv);
  outer->attachChild(copy, -1);
  copy->lights.empty();
  Seen inCopy{};
  probe("in", copy, &inCopy);
  draw();
  EXPECT_EQ(inCopy.fog, nullptr);
}

TEST(Environment, EmissiveByScriptAndDump) {
  eRef<eEnvironment> e = new eEnvironment;
  EXPECT_EQ(e->getName(), "UntitledEnvironment");
  EXPECT_EQ(e->emissive, ePoint4(0, 0, 0, 1));
  eRefMsg msg("setEmissiveColor", new eFloat(0.5f));
  EXPECT_EQ(e->vhandler(&msg), 1);
  EXPECT_EQ(e->emissive, ePoint4(0.5f, 0.5f, 0.5f, 1));
  eRef<eGroup> parent = new eGroup("lamps", nullptr);
  eOmniLight* lamp = new eOmniLight;
  lamp->setName("lamp");
  parent->attachChild(lamp, -1);
  e->lights.add(lamp);
  std::ostringstream os;
  e->dump(os, 2);
  EXPECT_EQ(os.str().find("  * Environment\n    light 0: \"lamps/lamp\"\n  + Group"), 0u) << os.str();
}

// ---- Records ----

// An environment with an omni light, a directional light aimed at a
// transform, an emissive colour and a fog, all under one group.
eRef<eGroup> litGroup(bool targetInTree = true) {
  eRef<eGroup> root = new eGroup("root", nullptr);
  eTransform* target = new eTransform("target", targetInTree ? root.get() : nullptr);
  eEnvironment* e = new eEnvironment("env");
  root->attachChild(e, -1);
  eOmniLight* omni = new eOmniLight;
  omni->position = {1, 2, 3};
  omni->attenuation[2] = 0.5f;
  root->attachChild(omni, -1);
  eDirectionalLight* sun = new eDirectionalLight("sun", root);
  sun->target = target;
  sun->direction = {0, 0, -1};
  e->lights.add(omni);
  e->lights.add(sun);
  e->emissive = {0.25f, 0.5f, 0.75f, 1};
  eFogEnv* fog = new eFogEnv;
  fog->color = {0.5f, 0.25f, 0};
  fog->start = 10, fog->end = 90, fog->strength = 0.5f;
  e->setFog(fog);
  return root;
}

eEnvironment* envOf(eGroup* root) { return static_cast<eEnvironment*>(root->getChild("env")); }

TEST(EnvironmentRecord, LightsAndFogByVersion) {
  const struct {
    int version;
    float strength;
  } cases[] = {{118, 1.0f}, {119, 0.5f}, {120, 0.5f}, {149, 0.5f}};
  for (const auto& c : cases) {
    eRef<eGroup> root = static_cast<eGroup*>(loadFromMemory(saveToMemory(litGroup(), c.version)));
    eEnvironment* e = envOf(root);
    ASSERT_EQ(e->lights.length(), 2) << c.version;
    const auto* omni = static_cast<eOmniLight*>(e->lights[0].get());
    const auto* sun = static_cast<eDirectionalLight*>(e->lights[1].get());
    EXPECT_EQ(omni->getType(), &eOmniLight::_TypeInfo);
    EXPECT_EQ(omni->position, ePoint3(1, 2, 3));
    EXPECT_EQ(omni->attenuation[2], 0.5f);
    EXPECT_EQ(sun->direction, ePoint3(0, 0, -1));
    EXPECT_EQ(sun->target.get(), root->getChild("target"));
    EXPECT_EQ(e->emissive, ePoint4(0.25f, 0.5f, 0.75f, 1));
    ASSERT_NE(e->fog, nullptr) << c.version;
    EXPECT_EQ(e->fog->color, ePoint3(0.5f, 0.25f, 0));
    EXPECT_EQ(e->fog->end, 90.0f);
    EXPECT_EQ(e->fog->strength, c.strength) << c.version;
  }
}

TEST(EnvironmentRecord, StrengthIsClampedAndAClearFlagDropsTheFog) {
  for (const auto& [stored, loaded] : {std::pair{1.7f, 1.0f}, std::pair{-0.2f, 0.0f}}) {
    eRef<eGroup> root = litGroup();
    envOf(root)->fog->strength = stored;
    eRef<eGroup> back = static_cast<eGroup*>(loadFromMemory(saveToMemory(root, 149)));
    EXPECT_EQ(envOf(back)->fog->strength, loaded) << stored;
  }
  eRef<eGroup> root = litGroup();
  envOf(root)->setFlags(eEnvironment::kHasFog, false);
  eRef<eGroup> back = static_cast<eGroup*>(loadFromMemory(saveToMemory(root, 149)));
  EXPECT_EQ(envOf(back)->fog, nullptr);
}

// The first occurrence of `from` in the bytes replaced by `to`.
std::vector<u8> patched(std::vector<u8> bytes, const std::vector<u8>& from, const std::vector<u8>& to) {
  auto at = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
  EXPECT_NE(at, bytes.end());
  std::copy(to.begin(), to.end(), at);
  return bytes;
}

std::vector<u8> le(u32 v) { return {u8(v), u8(v >> 8), u8(v >> 16), u8(v >> 24)}; }
std::vector<u8> cat(std::vector<u8> a, const std::vector<u8>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(EnvironmentRecordDeath, WrongClassesAndCountsAreRefused) {
  const std::vector<u8> good = saveToMemory(litGroup(), 149);
  // With the target stored inside the light's record.
  const std::vector<u8> ownTarget = saveToMemory(litGroup(false), 149);
  // The light count (2), then the omni light's new-object tag and class.
  const std::vector<u8> countAndOmni = cat(cat(le(2), le(0)), le(eOmniLight_ClassID));
  const struct {
    const char* what;
    std::vector<u8> bytes;
    const char* message;
  } cases[] = {
      {"a node among the lights", patched(good, cat(le(0), le(eOmniLight_ClassID)), cat(le(0), le(eNode_ClassID))),
       "object of class eNode where eLight was expected\\."},
      {"a light count beyond the archive",
       patched(good, countAndOmni, cat(cat(le(0x10000000), le(0)), le(eOmniLight_ClassID))), "broken at offset"},
      {"a group as the directional light's target",
       patched(ownTarget, cat(le(0), le(eTransform_ClassID)), cat(le(0), le(eGroup_ClassID))),
       "object of class eGroup where eTransform was expected\\."},
  };
  for (const auto& c : cases)
    EXPECT_EXIT(
        {
          consoleToStderr();
          delete loadFromMemory(c.bytes);
        },
        testing::ExitedWithCode(1), c.message)
        << c.what;
}

// ---- Global light controller ----

struct GlobalLight : SceneTest {
  void TearDown() override {
    _GlobalGrassColorAdd3f = {0, 0, 0};
    for (int& v : _GlobalGrassColorAdd3i) v = 0;
    _GlobalFogColorInterp = 0;
    dc.setFogEnv(nullptr);
    SceneTest::TearDown();
  }
  struct Values {
    float grass, fogInterp;
    int grassInt;
    u8 gxFog;
  };
  Probe* probe(const char* name, eGroup* parent, Values* v) {
    Probe* p = new Probe(name, parent, eNode::kDrawPass1, nullptr);
    p->onDraw = [v](eDrawContext*) {
      *v = {_GlobalGrassColorAdd3f.y, _GlobalFogColorInterp, _GlobalGrassColorAdd3i[2], gs().fogType};
    };
    return p;
  }
  static eGlobalLightCtrl* ctrl(eGroup* parent) {
    eGlobalLightCtrl* c = new eGlobalLightCtrl;
    c->setFlags(eNode::kNoVFC, true);
    parent->attachChild(c, -1);
    return c;
  }
};

TEST_F(GlobalLight, NestedControllersDrawFreeOfTheAdjustments) {
  eGlobalLightCtrl* outer = ctrl(scene);
  eGlobalLightCtrl* inner = ctrl(outer);
  Values deep{}, after{};
  probe("deep", inner, &deep);
  probe("after", outer, &after);
  _GlobalGrassColorAdd3f = {1, 2, 3};
  _GlobalGrassColorAdd3i[2] = 6;
  _GlobalFogColorInterp = 0.5f;
  draw();
  EXPECT_EQ(deep.grass, 0.0f);
  EXPECT_EQ(deep.grassInt, 0);
  EXPECT_EQ(after.fogInterp, 0.0f) << "the inner one restores zeros";
  EXPECT_EQ(_GlobalGrassColorAdd3f, ePoint3(1, 2, 3)) << "the outer one restores the scene's values";
  EXPECT_EQ(_GlobalGrassColorAdd3i[2], 6);
  EXPECT_EQ(_GlobalFogColorInterp, 0.5f);
  eRef<eGlobalLightCtrl> source = new eGlobalLightCtrl;
  eCloner cloner;
  eRef<eObject> copy = cloner.clone(static_cast<eObject*>(source.get()));
  EXPECT_EQ(copy->getType(), &eGroup::_TypeInfo) << "a copy is a plain group";
}

TEST_F(GlobalLight, TheFogIsSentAgain) {
  Values seen{};
  probe("in", ctrl(scene), &seen);
  draw();
  EXPECT_EQ(seen.gxFog, GX_FOG_NONE) << "no fog stays off";
  eRef<eFogEnv> fog = new eFogEnv;
  dc.setFogEnv(fog);
  GXSetFog(GX_FOG_NONE, 0, 1, 0.1f, 1, BLACK);  // behind the context's back
  draw();
  EXPECT_EQ(seen.gxFog, GX_FOG_PERSP_LIN);
  EXPECT_EQ(dc.fogEnv, fog.get());
}

}  // namespace
