// The proxy converters: multi-transforms coloured by the ground under each
// proxy, and forests, which keep their proxies while the forest holds no
// tree records.
#include "shell/build/convertProxies.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/render/eBitmap.h"
#include "engine/render/eMaterial.h"
#include "engine/render/eTexture.h"
#include "engine/scene/collision/eALBox.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/eMultiTransform.h"
#include "engine/scene/eScene.h"
#include "engine/scene/geometry/eForest.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "engine/scene/tests/sceneKit.h"
#include "foundation/eRnd.h"
#include "foundation/tests/configDisc.h"
#include "foundation/tests/deathTest.h"
#include "shell/build/groundColour.h"

namespace {

// A 2 x 2 RGBA8 bitmap of the given 0xRRGGBBAA texels, row by row.
eBitmap* bitmap2x2(const u32 (&texels)[4]) {
  auto* b = new eBitmap(2, 2, eBitmap::RGBA8);
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 4; ++k) b->pixels[4 * i + k] = u8(texels[i] >> (24 - 8 * k));
  return b;
}

// A material with `maps` texture maps, map 1 (when there) of one texel colour.
eMaterial* materialWith(int maps, u32 texel) {
  auto* m = new eMaterial;
  m->setNumMaps(maps);
  for (int i = 0; i < maps; ++i) m->maps[i] = new eTexture(bitmap2x2({texel, texel, texel, texel}));
  return m;
}

// One triangle (0,0,0) (100,0,0) (0,100,0) under `parent`, with vertex
// colours and two texture-coordinate sets when given.
eTriMesh* triangle(eGroup* parent, const eRGBAColor* colours, eMaterial* material = nullptr) {
  auto* gs = new eGeoSet;
  gs->setNumTexCoordArrays(2);
  gs->beginEdit(eGeoSet::kPoints | eGeoSet::kTexCoords | (colours ? u32(eGeoSet::kColors) : 0u));
  gs->setVertexCount(3);
  const ePoint3 corners[3] = {{0, 0, 0}, {100, 0, 0}, {0, 100, 0}};
  for (int i = 0; i < 3; ++i) {
    gs->getPointArray()->data[i] = corners[i];
    if (colours) gs->getColorArray()->data[i] = colours[i];
    for (int s = 0; s < 2; ++s) gs->getTexCoordArray(s)->data[i] = ePoint2(corners[i].x / 200, corners[i].y / 200);
  }
  gs->buildAB();
  auto* mesh = new eTriMesh;
  mesh->setGeoSet(gs);
  if (material) mesh->setMaterial(material);
  parent->attachChild(mesh, -1);
  return mesh;
}

float grey(u32 packed) { return float(packed & 0xFF) / 255.0f; }

TEST(EvalColorAtTri, WeightsLightnessAndTexture) {
  const eRGBAColor dark{0, 0, 0, 255}, light{255, 255, 255, 255};
  const eRGBAColor greys[3] = {dark, light, dark};  // white at (100, 0)
  eRef<eGroup> root(new eGroup);
  auto* placed = new eTransform;
  placed->setPos(ePoint3(1000, 0, 0));
  root->attachChild(placed, -1);
  placed->postLoadLocalSRP();

  struct Case {
    const char* name;
    eTriMesh* mesh;
    int triangle;
    ePoint3 point;
    float lowest, highest;  // the grey before lightening; 0.05 .. 0.1 is added
  };
  const Case cases[] = {
      {"halfway to the white corner", triangle(root.get(), greys), 0, {50, 0, 0}, 0.5f, 0.5f},
      {"odd strip entry, same corners", triangle(root.get(), greys), int(eGeoSet::kOddTri), {50, 0, 0}, 0.5f, 0.5f},
      {"at the dark corner", triangle(root.get(), greys), 0, {0, 0, 0}, 0.0f, 0.0f},
      {"under a placed transform", triangle(placed, greys), 0, {1025, 50, 0}, 0.25f, 0.25f},
      {"no colours: white, held at 1", triangle(root.get(), nullptr), 0, {10, 10, 0}, 1.0f, 1.0f},
      {"one map: vertex colours only", triangle(root.get(), greys, materialWith(1, 0x000000FF)), 0, {50, 0, 0}, 0.5f,
       0.5f},
      {"second map, opaque black", triangle(root.get(), greys, materialWith(2, 0x000000FF)), 0, {50, 0, 0}, 0, 0},
      {"second map, transparent", triangle(root.get(), greys, materialWith(2, 0x00000000)), 0, {50, 0, 0}, 0.5f, 0.5f},
  };
  for (const Case& c : cases) {
    const u32 packed = ConvertProxyToPX_OCC::evalColorAtTri(c.mesh, c.triangle, c.point);
    EXPECT_EQ(packed >> 24, 0u) << c.name;
    EXPECT_EQ(packed & 0xFF, (packed >> 8) & 0xFF) << c.name;
    EXPECT_EQ(packed & 0xFF, (packed >> 16) & 0xFF) << c.name;
    EXPECT_GE(grey(packed), std::min(c.lowest + 0.05f, 1.0f) - 1.0f / 255) << c.name;
    EXPECT_LE(grey(packed), std::min(c.highest + 0.1f, 1.0f)) << c.name;
  }

  // The lightening draws from the program's generator: with a known seed, an
  // exact value (0.5 + 0.05 + 0.05 x 2531011 / 2^32, times 255, is 140.26).
  eRnd::randomSeed = 0;
  EXPECT_EQ(ConvertProxyToPX_OCC::evalColorAtTri(cases[0].mesh, 0, {50, 0, 0}), 0x8C8C8Cu);
  EXPECT_EQ(eRnd::randomSeed, 2531011u);
}

TEST(TexturePixel, BilinearWrapsOrClamps) {
  eRef<eTexture> t(new eTexture(bitmap2x2({0x000000FF, 0x400000FF, 0x800000FF, 0xC00000FF})));
  struct Case {
    float u, v;
    u32 flags;
    u32 red;
  } cases[] = {
      {0.0f, 0.0f, 0, 0x00},  {0.5f, 0.0f, 0, 0x40},   // texels (0, 0) and (1, 0)
      {0.25f, 0.25f, 0, 0x60},                         // the four averaged
      {0.75f, 0.0f, 0, 0x20},                          // halfway from (1, 0) back round to (0, 0)
      {0.75f, 0.0f, eTexture::kClampU, 0x40},          // held at (1, 0)
      {0.0f, 0.75f, eTexture::kClampV, 0x80},          // held at (0, 1)
  };
  for (const auto& c : cases) {
    t->flags = c.flags;
    const u32 p = eTexture_getPixel(t.get(), c.u, c.v);
    EXPECT_EQ(p >> 24, c.red) << c.u << "," << c.v << " flags " << c.flags;
    EXPECT_EQ(p & 0xFF, 0xFFu) << c.u << "," << c.v;
  }
  eRef<eBitmap> none(new eBitmap);
  none->width = none->height = 2;  // sized, but its texels are gone
  eRef<eTexture> empty(new eTexture(none.get()));
  EXPECT_EQ(eTexture_getPixel(empty.get(), 0.5f, 0.5f), 0u);
  EXPECT_EQ(eTexture_getPixel(nullptr, 0.5f, 0.5f), 0u);
}

struct Converters : ConfigDiscTest {
  void SetUp() override {
    ConfigDiscTest::SetUp();
    scene = new eScene;
    scene->setAsCurrent();
    group = new eGroup;
    group->setName("props");
    scene->attachChild(group, -1);
  }
  // A resolved proxy of target at p in group (unresolved: no object under it).
  eProxy* proxy(const char* name, const char* target, const ePoint3& p, u32 mask = 0xFFFF, bool resolved = true) {
    auto* x = new eProxy;
    x->setName(name);
    x->setTargetName(target);
    x->setPos(p);
    x->setVisMask(mask);
    if (resolved) {
      x->attachChild(new eGroup(eString::printf("%s object", name), nullptr), -1);
      x->setFlags(eProxy::kLoaded, true);
    }
    group->attachChild(x, -1);
    x->postLoadLocalSRP();
    return x;
  }
  // Ground in the broadphase: the triangle of `triangle` with the colours
  // under a transform whose box reaches from z = -1 to 1.
  eTriMesh* ground(const eRGBAColor* colours) {
    auto* t = new eTransform("ground", scene.get());
    new eALBox(t, eBox3({0, 0, -1}, {100, 100, 1}));
    return triangle(t, colours);
  }
  std::string run(void (*pass)(eGroup*)) {
    testing::internal::CaptureStdout();
    pass(scene.get());
    return testing::internal::GetCapturedStdout();
  }

  eRef<eScene> scene;
  eGroup* group = nullptr;
};

TEST_F(Converters, ProxiesBecomeMultiTransformsPerMaskColouredByTheGround) {
  write(kPxSimpleOccList, "rock\nbush\n");
  const eRGBAColor red{200, 40, 40, 255};
  const eRGBAColor reds[3] = {red, red, red};
  ground(reds);
  auto* hidden = new eTransform("hidden", scene.get());  // drawn nowhere, collides
  hidden->setPos({0, 0, 50});
  hidden->postLoadLocalSRP();
  new eALBox(hidden, eBox3({0, 60, 49}, {40, 100, 51}));
  triangle(hidden, nullptr)->setCollisionOnly(true);

  group->attachChild(new eGroup("first", nullptr), -1);
  proxy("r0", "rock.ar", {10, 10, 5}, 1);
  proxy("r1", "rock.ar", {20, 10, 5}, 2);
  proxy("other", "Rock.ar", {20, 20, 5}, 1);        // case counts: not listed
  proxy("r2", "rock.ar", {10, 70, 40}, 1);          // collision-only mesh above: not ground
  proxy("r3", "rock.ar", {10, 20, 600}, 1);         // ground 600 below: out of reach
  eRef<eNode> object = static_cast<eGroup*>(group->getIthChild(1))->getIthChild(0);

  EXPECT_EQ(run(convertProxiesToPX_OCC), "convertProxiesToGrass:  [..]\n");
  EXPECT_EQ(sceneKit::childNames(group), "first MX-rock.ar/0 MX-rock.ar/1 other");
  EXPECT_EQ(scene->findNode(eString("ALBoxOwner")), nullptr);
  auto* mask1 = static_cast<eMultiTransform*>(group->getIthChild(1));
  auto* mask2 = static_cast<eMultiTransform*>(group->getIthChild(2));
  EXPECT_EQ(mask1->getVisMask(), 1u);
  EXPECT_EQ(mask2->getVisMask(), 2u);
  EXPECT_EQ(object->getParent(), mask1);  // the first proxy's object, drawn at every slot
  ASSERT_EQ(mask1->getMatrixCount(), 3);
  ASSERT_EQ(mask2->getMatrixCount(), 1);
  EXPECT_EQ(mask1->getMatrix(1).xform43(ePoint3(0, 0, 0)), ePoint3(10, 70, 40));

  // Red ground, lightened a little: hue kept, red over the others. Slot 1
  // sees the red ground, not the white collision-only mesh above it.
  for (u32 c : {mask1->getColor(0), mask1->getColor(1), mask2->getColor(0)}) {
    EXPECT_GE(c & 0xFF, 200u) << std::hex << c;
    EXPECT_GT(c & 0xFF, (c >> 8) & 0xFF) << std::hex << c;
    EXPECT_EQ((c >> 8) & 0xFF, (c >> 16) & 0xFF) << std::hex << c;
  }
  EXPECT_EQ(mask1->getColor(2), 0x00FFFFFFu);  // nothing within 500: white
}

TEST_F(Converters, UnresolvedProxyKeepsItsGroupAndExtraReferencesWarn) {
  write(kPxSimpleOccList, "rock\n");
  eGroup* other = new eGroup("other", scene.get());
  proxy("a", "rock.ar", {0, 0, 0});
  eRef<eProxy> held = proxy("b", "rock.ar", {0, 0, 0});
  std::swap(group, other);
  proxy("c", "rock.ar", {0, 0, 0});
  proxy("d", "rock.ar", {0, 0, 0}, 0xFFFF, false);

  const std::string out = run(convertProxiesToPX_OCC);
  EXPECT_EQ(out, "convertProxiesToGrass:  [.\nWARNING: rock.ar: b: _refCount = 2.\n]\n");
  EXPECT_EQ(sceneKit::childNames(other), "MX-rock.ar/0");
  EXPECT_EQ(static_cast<eMultiTransform*>(other->getIthChild(0))->getMatrixCount(), 2);
  EXPECT_EQ(held->getParent(), nullptr);
  EXPECT_EQ(sceneKit::childNames(group), "c d");
}

TEST_F(Converters, ForestEntriesKeepTheirProxiesWithOneWarning) {
  write(kPxForestList, "pine\n");
  proxy("p1#123456789012a: (1, 2, 3), d: (4, 5, 6), usa: 0", "pine.ar", {0, 0, 0});
  proxy("p2", "pine.ar", {5, 0, 0});
  group = new eGroup("more", scene.get());
  proxy("p3", "pine.ar", {9, 0, 0});

  EXPECT_EQ(run(convertProxiesToForest),
            "convertProxiesToForest: [.\n"
            "WARNING: convertProxiesToForest: pine.ar: the forest holds no tree records; its proxies stay as they "
            "are.\n]\n");
  EXPECT_EQ(sceneKit::childNames(group), "p3");
  EXPECT_EQ(static_cast<eGroup*>(scene->getChild("props"))->numChildren(), 2);
  EXPECT_EQ(scene->findNode(&eForest::_TypeInfo), nullptr);
}

TEST(ForestMtlInfo, ColourWordsFromTheProxyName) {
  u32 ambient = 0, diffuse = 0;
  EXPECT_FALSE(forestMtlInfo("pine.ar", "plain", ambient, diffuse));
  ASSERT_TRUE(forestMtlInfo("pine.ar", "t#0123456789ABa: (1, 2, 3), d: (255, 0, 16), usa: 1", ambient, diffuse));
  EXPECT_EQ(ambient, 0xFF030201u);
  EXPECT_EQ(diffuse, 0xFF1000FFu);

  struct Bad {
    const char* name;
    const char* count;
  } bad[] = {
      {"t#0123456789ABa: (1, 2), d: (4, 5, 6), usa: 0", "2"},
      {"t#0123456789ABa: (1, 2, 256), d: (4, 5, 6), usa: 0", "7"},
      {"t#0123456789ABa: (1, 2, 3), d: (4, 5, 6), usa: 2", "7"},
      {"t#0123456789ABa: (1, 2, 3), d: (4, -5, 6), usa: 0", "7"},
      {"t#short", "0"},  // the info would start past the name's end
  };
  for (const Bad& b : bad)
    EXPECT_EXIT(
        {
          consoleToStderr();
          forestMtlInfo("pine.ar", b.name, ambient, diffuse);
        },
        testing::ExitedWithCode(1),
        "pine\\.ar\\(" + std::string(b.name).substr(0, 7) + ".*\\): invalid mtl info format \\(" + b.count +
            " params\\)\\.")
        << b.name;
}

}  // namespace
