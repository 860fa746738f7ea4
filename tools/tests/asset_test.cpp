// The disc tool's asset pipeline: the disc's own glTF and picture sources
// built and read back with the game's readers, and bad sources refused with
// the file and the reason.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <memory>

#include "ai/effects/eShaft.h"
#include "ai/effects/eTransformExplosion.h"
#include "ai/effects/eWaterCircles.h"
#include "ai/splines/eSplineWalk.h"
#include "engine/anim/eBezierSplineNode.h"
#include "engine/render/eBitmap.h"
#include "engine/render/eEnvironment.h"
#include "engine/render/eLight.h"
#include "engine/render/eMaterial.h"
#include "engine/scene/collision/eALBox.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/eScene.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "engine/scene/eTraverseAction.h"
#include "foundation/eArchive.h"
#include "foundation/eFS.h"
#include "foundation/eFactory.h"
#include "fx/particles/eParticleEmiter.h"
#include "fx/shadows/buildVolumeData.h"
#include "game/collision/eHShape.h"
#include "script/compiler/Context.h"
#include "script/model/eModel.h"
#include "script/model/eModelMgr.h"
#include "script/compiler/ActorLoad.h"
#include "script/runtime/Actor.h"
#include "sdk/dvd/dvd.h"
#include "sdk/host/host.h"
#include "sdk/host/tests/tempdir.h"
#include "tools/asset/assetBuild.h"
#include "tools/asset/assetDisc.h"
#include "tools/discTool.h"
#include "tools/particleEffects.h"
#include "tools/tests/gltfKit.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

template <class T>
T* find(eNode* root, const char* name) {
  struct Find : eTraverseAction {
    const char* name;
    eNode* found = nullptr;
    int action(eNode* n) override {
      if (!found && n->getName() == name && n->instanceOf(&T::_TypeInfo)) found = n;
      return kContinue;
    }
  } f;
  f.name = name;
  root->traverse(f);
  return static_cast<T*>(f.found);
}

// A level archive the asset tool wrote, read back from memory (the caller
// keeps the current scene).
eRef<eObject> loadLevel(const std::vector<u8>& bytes) {
  eArchive::MemoryBlock block{0, bytes.data(), u32(bytes.size())};
  eArchive ar;
  return ar.load(block.name(), eScene::AR_VERSION_MINIMAL, eScene::AR_VERSION_CURRENT, false);
}

void expectNear(const ePoint3& a, const ePoint3& b, float tolerance = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// A copy of the disc's sources on an empty disc, built.
struct DiscSources : ::testing::Test {
  TempDir tmp;
  fs::path disc;
  std::vector<fs::path> written;
  void SetUp() override {
    disc = tmp.path / "disc";
    fs::create_directories(disc / "media");
    fs::copy(fs::path(BRISKO_SOURCE_DIR) / "disc/sources", disc / "sources", fs::copy_options::recursive);
    written = asset::buildDisc(disc);
    host::reset();
    host::settings().discDir = disc.string();
    DVDInit();
    eFS::setLocalCommonPath("media/");
  }
  // The level the tool built as "levels/<word>.ar", read back (the caller
  // keeps the current scene); null when it is no scene.
  static eRef<eScene> builtLevel(const char* word) {
    eArchive ar;
    eRef<eObject> root = ar.load(eFS::getBuildPath() + "levels/" + eString(word) + ".ar", eScene::AR_VERSION_MINIMAL,
                                 eScene::AR_VERSION_CURRENT, false);
    return root && root->instanceOf(&eScene::_TypeInfo) ? eRef<eScene>(static_cast<eScene*>(root.get())) : nullptr;
  }
  void TearDown() override {
    theModelMgr.purge();
    theFactory.purge();
    host::reset();
  }
};

TEST_F(DiscSources, TheLevelLoadsWithItsRoomsLightsFogAndSurfaces) {
  EXPECT_TRUE(fs::exists(disc / "sources/levels/stone.png"));
  eCurrentSceneKeeper keep;
  eRef<eScene> built = builtLevel("twinrooms");
  ASSERT_TRUE(built);
  eScene* level = built.get();

  // Rooms are visibility sets joined by the doorway; glTF's y-up is the engine's z-up.
  ASSERT_EQ(level->visSets.length(), 2);
  EXPECT_STREQ(*level->visSets[0].name, "hall");
  ASSERT_EQ(level->portals.length(), 1);
  EXPECT_EQ(level->portals[0].side0, 0);
  EXPECT_EQ(level->portals[0].side1, 1);
  expectNear(level->portals[0].corners[0], {-70, 420, 0});
  expectNear(level->portals[0].corners[2], {70, 420, 200});
  EXPECT_EQ(level->evalPtVisMask({0, 0, 50}), 1u);
  EXPECT_EQ(level->evalPtVisMask({0, 820, 50}), 2u);

  // The hero's start: a proxy turned by a quarter about the up axis.
  eProxy* start = find<eProxy>(level, "hero start");
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->getCategory(), eProxy::kHero);
  EXPECT_STREQ(*start->getTargetName(), "hero.def");
  expectNear(start->getLocalSRP().position, {0, -300, 0});
  expectNear(start->getLocalSRP().rotation * ePoint3(1, 0, 0), {0, 1, 0});

  eEnvironment* env = find<eEnvironment>(level, "global_env");
  ASSERT_NE(env, nullptr);
  ASSERT_EQ(env->lights.length(), 3);
  EXPECT_TRUE(env->lights[0]->instanceOf(&eDirectionalLight::_TypeInfo));
  const eDirectionalLight* sun = static_cast<eDirectionalLight*>(env->lights[0].get());
  EXPECT_GT(sun->direction.z, 0.5f);  // towards the sun, above
  eOmniLight* lamp = find<eOmniLight>(level, "hall lamp");
  ASSERT_NE(lamp, nullptr);
  expectNear(lamp->position, {0, 0, 250});
  EXPECT_GT(lamp->attenuation[2], 0.0f);

  eEnvironment* cellar = find<eEnvironment>(level, "cellar");
  ASSERT_TRUE(cellar && cellar->hasFog());
  EXPECT_EQ(cellar->fog->start, 200.0f);
  EXPECT_EQ(cellar->fog->end, 900.0f);
  EXPECT_EQ(find<eEnvironment>(level, "hall"), nullptr);  // no fog: a plain group

  struct Surface {
    const char* mesh;
    u32 surface;
    u16 kind;
    int mapWidth;
  };
  for (const Surface& s : {Surface{"ramp", ePhysicProp::NORMAL, ePhysicProp::WOOD, 16},
                           Surface{"cellar floor", ePhysicProp::ICE, ePhysicProp::STONE, 16},
                           Surface{"hall wall east", ePhysicProp::NORMAL, ePhysicProp::GRASS, 8}}) {
    SCOPED_TRACE(s.mesh);
    eTriMesh* m = find<eTriMesh>(level, s.mesh);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getMaterial()->physicProp().surfaceType, s.surface);
    EXPECT_EQ(m->getMaterial()->physicProp().materialKind, s.kind);
    ASSERT_EQ(m->getMaterial()->getNumMaps(), 1);
    EXPECT_EQ(m->getMaterial()->getMap(0)->getTexImage()->width, s.mapWidth);
    EXPECT_EQ(m->getGeoSet()->getNumTexCoordArrays(), 1);
    ASSERT_NE(m->getGeoSet()->getNormalArray(), nullptr);
  }
  // The ramp's top rises at 30 degrees; its box lies in level space.
  eTriMesh* ramp = find<eTriMesh>(level, "ramp");
  const e3fXArray& normals = *ramp->getGeoSet()->getNormalArray();
  bool tilted = false;
  for (int i = 0; i < normals.count; ++i)
    tilted = tilted || (std::fabs(normals.data[i].z - std::cos(0.5236f)) < 1e-3f && std::fabs(std::fabs(normals.data[i].y) - 0.5f) < 1e-3f);
  EXPECT_TRUE(tilted);
  level->discard();
}

TEST_F(DiscSources, TheTestLevelHoldsItsActorsInTheirTransformsAndCollides) {
  eCurrentSceneKeeper keep;
  eRef<eScene> built = builtLevel("testlevel");
  ASSERT_TRUE(built);
  eScene* level = built.get();

  // A transform in its room holds its proxies, placed relative to it; the
  // meshes below a proxy hang under it in its space.
  struct Held {
    const char* transform;
    const char* room;
    ePoint3 at;
    const char* proxy;
    const char* target;
    const char* mesh;  // below the proxy, or null
    ePoint3 meshCentre;
  };
  for (const Held& h : {Held{"lift", "hall", {-200, 200, 30}, "platform", "scripts/platform.def", "deck", {0, 0, 0}},
                        Held{"door frame", "hall", {0, 420, 0}, "door", "scripts/door.def", "door leaf", {0, 0, 100}},
                        Held{"door frame", "hall", {0, 420, 0}, "counter", "scripts/counter.def", nullptr, {}},
                        Held{"beat", "cellar", {-250, 950, 0}, "patroller", "scripts/patroller.def", "patroller body",
                             {0, 0, 40}}}) {
    SCOPED_TRACE(h.proxy);
    eTransform* t = find<eTransform>(level, h.transform);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getParent()->getName(), h.room);
    expectNear(t->getLocalSRP().position, h.at);
    eProxy* p = find<eProxy>(t, h.proxy);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getParent(), t);
    EXPECT_EQ(p->getCategory(), eProxy::kObject);
    EXPECT_STREQ(*p->getTargetName(), h.target);
    expectNear(p->getLocalSRP().position, {0, 0, 0});
    if (!h.mesh) continue;
    eTriMesh* m = find<eTriMesh>(p, h.mesh);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getParent(), p);
    EXPECT_EQ(m->getNoCollisionFlags(), 0);
    m->recomputeBoxBound();
    expectNear((m->getBoxBound().min + m->getBoxBound().max) * 0.5f, h.meshCentre);
  }
  // The start and the checkpoint; every room collides under its broadphase box.
  eProxy* start = find<eProxy>(level, "zub01");
  ASSERT_NE(start, nullptr);
  expectNear(start->getLocalSRP().rotation * ePoint3(0, -1, 0), {0, -1, 0});  // facing the doorway
  eProxy* checkpoint = find<eProxy>(level, "checkpoint01");
  ASSERT_TRUE(checkpoint && checkpoint->getParent()->getName() == "cellar");
  for (const char* room : {"hall", "cellar"}) {
    SCOPED_TRACE(room);
    eGroup* g = find<eGroup>(level, room);
    ASSERT_TRUE(g && g->getALBox());
    EXPECT_EQ(g->getNoCollisionFlags(), 0);
  }
  // Loading builds the box trees the collision queries walk (the writer stores none).
  eTriMesh* floor = find<eTriMesh>(level, "hall floor");
  EXPECT_EQ(floor->getNoCollisionFlags(), 0);
  EXPECT_NE(floor->getGeoSet()->getABArray(), nullptr);
  level->discard();
}

// The patrollers, loaded with the level from the disc's script, walk the
// paths of their beats: the spline beside each in its transform, in the
// transform's space, glTF's y-up turned to the engine's z-up; 4 units a frame
// on the floor under them: the cellar's over the flat floor, the hall's up
// the ramp.
TEST_F(DiscSources, ThePatrollersWalkThePathsOfTheirBeats) {
  fs::copy(fs::path(BRISKO_SOURCE_DIR) / "disc/media/scripts", disc / "media/scripts", fs::copy_options::recursive);
  ASSERT_TRUE(particleEffects::writeLevelEffects("asset_test", disc / "media"));  // what its particle proxies load
  eCurrentSceneKeeper keep;
  std::string starts;
  eRef<eScene> level = discTool::loadLevel("asset_test", "testlevel", starts);
  ASSERT_TRUE(level);
  eTransform* beat = find<eTransform>(level, "beat");
  eBezierSplineNode* path = find<eBezierSplineNode>(level, "beat path");
  ASSERT_TRUE(beat && path);
  EXPECT_EQ(path->getParent(), beat);
  const eSpline3D* spline = path->getSpline();
  ASSERT_TRUE(spline && spline->knots.length() == 3);
  expectNear(spline->knots[1].pos, {200, 120, 0});
  EXPECT_STREQ(*spline->knots[2].name, "far post");
  EXPECT_GT(spline->length, 2 * std::hypot(200.0f, 120.0f));  // longer than its chords
  eTransform* rampBeat = find<eTransform>(level, "ramp beat");
  ASSERT_NE(rampBeat, nullptr);
  const eSpline3D* up = find<eBezierSplineNode>(rampBeat, "ramp beat path")->getSpline();
  ASSERT_TRUE(up && up->knots.length() == 5);
  expectNear(up->knots[4].pos, {0, 185, 0});
  EXPECT_STREQ(*up->knots[4].name, "top");

  Actor* patroller = find<Actor>(beat, "patroller");
  Actor* climber = find<Actor>(rampBeat, "ramp patroller");
  ASSERT_TRUE(patroller && climber);
  for (Actor* a : {patroller, climber}) {
    a->begin();
    a->launch();
  }
  auto* walk = static_cast<eSplineWalk*>(patroller->findGadget(&eSplineWalk::_TypeInfo));
  auto* climb = static_cast<eSplineWalk*>(climber->findGadget(&eSplineWalk::_TypeInfo));
  ASSERT_TRUE(walk && climb);
  expectNear(patroller->getLocalSRP().position, {0, 0, 0});
  float height = 0;
  for (int frame = 1; frame <= 40; ++frame) {
    level->update(1, 0);
    const ePoint3 at = patroller->getLocalSRP().position;
    expectNear(at, path->getValue(walk->time), 0.01f);  // on the path, on the floor
    EXPECT_GE(climber->getLocalSRP().position.z, height) << frame;  // never down on the way up
    height = climber->getLocalSRP().position.z;
  }
  EXPECT_EQ(walk->distance, 160.0f);
  EXPECT_GT(height, 50.0f);
  for (int i = 0; i < 10 && !climb->getStatus("isAtEnd", nullptr); ++i) level->update(1, 0);
  EXPECT_TRUE(climb->getStatus("isAtEnd", nullptr));  // at the top, 185 from the foot
  const float top = climber->getLocalSRP().position.z;
  EXPECT_NEAR(top, 100.0f, 8.0f);
  for (int i = 0; i < 25; ++i) level->update(1, 0);
  EXPECT_LT(climb->time, 0.8f);  // rested, turned and on its way down
  EXPECT_LT(climber->getLocalSRP().position.z, top - 20.0f);
  level->discard();
  Context::freeStaticData();
}

// The hero with its HUD (scripts/heroHud.def), which the test level starts,
// compiles against the HUD's global and declares the energy bar, the compass
// and the bullet counter; the HUD's own tests begin and draw them.
TEST_F(DiscSources, TheHudHeroDeclaresItsEnergyBarCompassAndBullets) {
  fs::copy(fs::path(BRISKO_SOURCE_DIR) / "disc/media/scripts", disc / "media/scripts", fs::copy_options::recursive);
  engineRegistration();
  gameRegistration();
  hudRegistration();  // theUIManager, which the script names
  eRef<Actor> hero = factoryActor("scripts/heroHud.def");
  ASSERT_TRUE(hero && hero->script);
  EXPECT_TRUE(hero->isKindOf("Hero"));
  for (const char* cls : {"eUIBarItem", "eUICompass", "eUIBulletCounter"}) {
    const eTypeInfo* type = eTypeInfo::getTypeInfoByName(cls);
    ASSERT_NE(type, nullptr) << cls;
    EXPECT_NE(hero->findGadget(type), nullptr) << cls;
  }
  hero = nullptr;
  Context::freeStaticData();
}

TEST_F(DiscSources, TheHeroModelHasItsSkinAndTracks) {
  eRef<eModel> hero = new eModel;
  hero->load("hero", nullptr);
  struct Track {
    const char* name;
    float start, end;
    eAnimLoopType loop;
  };
  const Track tracks[] = {{"idle", 0, 60, REPEAT},
                          {"walk", 61, 91, REPEAT},
                          {"run", 92, 110, REPEAT},
                          {"jump", 111, 120, SINGLE},
                          {"kick", 121, 133, SINGLE}};
  ASSERT_EQ(hero->tracks.length(), 5);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(tracks[i].name);
    EXPECT_STREQ(*hero->tracks[i]->name, tracks[i].name);
    EXPECT_NEAR(hero->tracks[i]->interval.min, tracks[i].start, 1e-3f);
    EXPECT_NEAR(hero->tracks[i]->interval.max, tracks[i].end, 1e-3f);
    EXPECT_EQ(hero->tracks[i]->loopType, tracks[i].loop);
  }
  // The body and its shadow twin, which is never drawn and welds into a
  // closed volume.
  ASSERT_EQ(hero->meshes.length(), 2);
  ASSERT_GE(hero->shadowMesh, 0);
  EXPECT_EQ(hero->meshNames[hero->shadowMesh], "Zub-shadow");
  EXPECT_EQ(hero->meshes[hero->shadowMesh].visBits, 0x8000);
  {
    const eModelMesh& shadow = hero->meshes[hero->shadowMesh];
    ASSERT_NE(shadow.geoSet, hero->meshes[1 - hero->shadowMesh].geoSet) << "welding leaves the drawn body alone";
    const int n = shadow.geoSet->computeNumTris();
    std::unique_ptr<eBVTri[]> tris(buildVolumeData(shadow.geoSet, shadow.skinMod.get(), "Zub-shadow"));
    int open = 0;
    for (int t = 0; t < n; ++t)
      for (int k = 0; k < 3; ++k) open += tris[t].na[k] == t;
    EXPECT_EQ(open, 0);
  }
  ASSERT_TRUE(hero->meshes[0].skinMod);
  EXPECT_EQ(hero->meshes[0].skinMod->bones.length(), 5);
  // Skin records run by influence count: the torso's lower corners share two joints.
  const eGeoArray<ePhyVertex>* skin = hero->meshes[0].geoSet->getPhyVertexArray();
  ASSERT_NE(skin, nullptr);
  EXPECT_EQ(hero->meshes[0].geoSet->getBonesCount(2), 12);
  for (int i = 1; i < skin->count; ++i) EXPECT_LE(skin->data[i - 1].influences, skin->data[i].influences);

  // At the walk's first frame the left leg swings forward by 30 degrees: its
  // downward bone turns towards the engine's +y (glTF's -z).
  const int leg = hero->findXform("leg.L");
  ASSERT_GE(leg, 0);
  const eSRP pose = hero->xforms[leg].ctrl->getValue(61.0f);
  expectNear(pose.rotation * ePoint3(0, 0, -1), {0, 0.5f, -0.866f});
  expectNear(pose.position, {-12, 0, 0});
  // The jump lifts the model itself (its own motion, xform 0, which the
  // actor reads as root motion): 80 at the track's end, the hips staying
  // where they are in it; the other tracks leave it where it is.
  eCtrl<eSRP>* own = hero->xforms[0].ctrl;
  EXPECT_NEAR(own->getValue(120.0f).position.z, 80.0f, 1e-2f);
  EXPECT_NEAR(own->getValue(114.0f).position.z, 44.44f, 1e-2f);
  for (float frame : {0.0f, 70.0f, 100.0f, 111.0f}) EXPECT_NEAR(own->getValue(frame).position.z, 0.0f, 1e-4f) << frame;
  EXPECT_EQ(hero->findXform("motion"), -1) << "nothing drawn by it";
  const int hips = hero->findXform("hips");
  EXPECT_NEAR(hero->xforms[hips].ctrl->getValue(115.0f).position.z, 50.0f, 1e-2f);
}

using gltfKit::addNode;
using gltfKit::triangle;

// The effects tool writes what the beams and the water load, and the game's
// loaders find each by the name its user asks for: the crackle (by both
// beams' names), the splash burst, the beams' and the streak's pictures, the
// rings' mesh (each ring of a set carries it) and the splash's model.
TEST_F(DiscSources, TheBeamsAndTheWaterFindWhatTheEffectsToolWrites) {
  ASSERT_TRUE(particleEffects::writeLevelEffects("asset_test", disc / "media"));
  eCurrentSceneKeeper keep;
  for (const char* name : {eShaft::kEmitter, eTransformExplosion::kShaftEmitter, eWaterCircles::kSplashParticle}) {
    eRef<eRefCounter> emitter = theFactory.clone(name, loadArchive);
    EXPECT_TRUE(emitter && emitter->instanceOf(&ePointEmiter::_TypeInfo)) << name;
  }
  for (const char* name :
       {eTransformExplosion::kShaftBitmap, "particle//textures//shaft.bmp", "\\particle\\TEXTURES\\crossboweffect.tga"}) {
    eRef<eBitmap> picture = eBitmap::get(name);
    EXPECT_TRUE(picture && picture->width == 16 && picture->height == 16) << name;
  }
  eRef<eGroup> pool = new eGroup;
  eRef<eWaterCircle> rings = new eWaterCircle;
  rings->init(eWaterCircles::kRing, 2, pool);
  ASSERT_EQ(rings->rings.length(), 3);
  for (const eRef<eTransform>& ring : rings->rings) EXPECT_NE(find<eTriMesh>(ring, "rainDrop"), nullptr);
  eRef<eRefCounter> splash = theFactory.clone("water_splash.ar", loadFxObjectProxy);
  EXPECT_TRUE(splash && splash->instanceOf(&eTriMesh::_TypeInfo));
}

TEST(AssetSources, BadSourcesAreRefusedWithTheFileAndTheReason) {
  struct Case {
    const char* what;
    void (*breakIt)(json&);
    const char* message;
  };
  const Case cases[] = {
      {"unbroken", [](json&) {}, nullptr},
      {"index past the vertices", [](json& j) { j["bufferViews"][1]["byteOffset"] = 42; },
       "mesh 'tri': index 5 is past the 3 vertices"},
      {"unknown surface tag", [](json& j) { j["materials"][0]["name"] = "floor <LAVA>"; }, "unknown tag <LAVA>"},
      {"two material kinds", [](json& j) { j["materials"][0]["name"] = "<WOOD><STONE>"; }, "names two material kinds"},
      {"a scrolling material without a texture", [](json& j) { j["materials"][0]["extras"]["scroll"] = true; },
       "material 'floor <STONE>': a scrolling material needs a texture"},
      {"points", [](json& j) { j["meshes"][0]["primitives"][0]["mode"] = 0; }, "only triangle lists are read"},
      {"accessor past its buffer", [](json& j) { j["accessors"][0]["count"] = 4; }, "runs past its buffer"},
      {"indices as floats", [](json& j) { j["accessors"][1]["componentType"] = 5126; }, "must hold integers"},
      {"a spot light",
       [](json& j) {
         j["extensions"]["KHR_lights_punctual"]["lights"] = json::parse(R"([{"type": "spot", "name": "torch", "spot": {}}])");
         j["nodes"][0]["extensions"]["KHR_lights_punctual"]["light"] = 0;
       },
       "light 'torch': a spot light"},
      {"a node its own ancestor",
       [](json& j) {
         j["nodes"].push_back(json::parse(R"({"name": "a", "children": [2]})"));
         j["nodes"].push_back(json::parse(R"({"name": "b", "children": [1]})"));
       },
       "its own ancestor"},
      {"a portal to nowhere",
       [](json& j) {
         j["nodes"][0]["extras"]["room"] = true;
         j["nodes"].push_back(json::parse(R"({"name": "door", "extras": {"portal": ["tri", "attic"]}})"));
         j["scenes"][0]["nodes"].push_back(1);
       },
       "portal 'door' opens onto room 'attic', which does not exist"},
      {"fog ending before it starts",
       [](json& j) { j["nodes"][0]["extras"]["room"]["fog"] = json::parse(R"({"colour": [1, 1, 1], "start": 50, "end": 10})"); },
       "the fog ends before it starts"},
      {"a proxy of no category",
       [](json& j) { j["nodes"][0]["extras"]["proxy"] = json::parse(R"({"category": "ghost", "target": "g.def"})"); },
       "node 'tri': no proxy category is called 'ghost'"},
      {"a mirrored proxy",
       [](json& j) {
         j["nodes"][0]["extras"]["proxy"] = json::parse(R"({"category": "object", "target": "rock.ar"})");
         j["nodes"][0]["scale"] = json::parse("[1, 2, 1]");
       },
       "proxy 'tri' is placed by a scale that differs between axes"},
      {"a transform in a proxy",
       [](json& j) {
         j["nodes"][0]["extras"]["proxy"] = json::parse(R"({"category": "object", "target": "rock.def"})");
         j["nodes"][0]["children"] = json::parse("[1]");
         j["nodes"].push_back(json::parse(R"({"name": "frame", "extras": {"transform": true}})"));
       },
       "transform 'frame' lies in another transform or a proxy"},
      {"a proxy in a proxy",
       [](json& j) {
         j["nodes"][0]["extras"]["proxy"] = json::parse(R"({"category": "object", "target": "rock.def"})");
         j["nodes"][0]["children"] = json::parse("[1]");
         j["nodes"].push_back(json::parse(R"({"name": "pebble", "extras": {"proxy": {"category": "object", "target": "p.def"}}})"));
       },
       "proxy 'pebble' lies in another proxy"},
      {"a spline of one knot",
       [](json& j) { addNode(j, R"({"name": "path", "extras": {"spline": {"knots": [{"at": [0, 0, 0]}]}}})"); },
       "spline 'path' has fewer than two knots"},
      {"a knot of two numbers",
       [](json& j) {
         addNode(j, R"({"name": "path", "extras": {"spline": {"knots": [{"at": [0, 0, 0]}, {"at": [1, 0]}]}}})");
       },
       "spline 'path': knot 1's \"at\" is three numbers"},
      {"two knots in a row at one point",
       [](json& j) {
         addNode(j, R"({"name": "path", "extras": {"spline": {"knots": [{"at": [1, 2, 3]}, {"at": [1, 2, 3]}]}}})");
       },
       "spline 'path': knot 1 lies on the knot before it"},
      {"a knot of one handle",
       [](json& j) {
         addNode(j, R"({"name": "path", "extras": {"spline":
                        {"knots": [{"at": [0, 0, 0], "out": [1, 0, 0]}, {"at": [3, 0, 0]}]}}})");
       },
       "spline 'path': knot 0 gives one handle"},
      {"a spline of several subsplines",
       [](json& j) {
         addNode(j, R"({"name": "rails", "extras": {"spline": {"knots": [{"at": [0, 0, 0]}, {"at": [9, 0, 0]}],
                    "subsplines": [{"knots": [{"at": [9, 0, 0]}, {"at": [9, 9, 0]}]}]}}})");
       },
       nullptr},
      {"a subspline of one knot",
       [](json& j) {
         addNode(j, R"({"name": "rails", "extras": {"spline": {"knots": [{"at": [0, 0, 0]}, {"at": [9, 0, 0]}],
                    "subsplines": [{"knots": [{"at": [9, 0, 0]}, {"at": [9, 9, 0]}]}, {"knots": [{"at": [1, 1, 1]}]}]}}})");
       },
       "spline 'rails': subspline 2 has fewer than two knots"},
      {"subsplines that are no list",
       [](json& j) {
         addNode(j, R"({"name": "rails", "extras": {"spline": {"knots": [{"at": [0, 0, 0]}, {"at": [9, 0, 0]}],
                    "subsplines": "the side track"}}})");
       },
       "spline 'rails': \"subsplines\" is a list of subsplines"},
      {"a track of no gauge",
       [](json& j) {
         addNode(j, R"({"name": "rails", "extras": {"spline": {"knots": [{"at": [0, 0, 0]}, {"at": [9, 0, 0]}],
                    "track": {"gauge": 0, "rail": 0, "sleeper": 0}}}})");
       },
       "spline 'rails': the track's gauge is more than 0"},
      {"a track's rails of a material that is not there",
       [](json& j) {
         addNode(j, R"({"name": "rails", "extras": {"spline": {"knots": [{"at": [0, 0, 0]}, {"at": [9, 0, 0]}],
                    "track": {"gauge": 112, "rail": 3, "sleeper": 0}}}})");
       },
       "spline 'rails': the track's rail material 3 does not exist"},
      {"a track's sleepers of no material",
       [](json& j) {
         addNode(j, R"({"name": "rails", "extras": {"spline": {"knots": [{"at": [0, 0, 0]}, {"at": [9, 0, 0]}],
                    "track": {"gauge": 112, "rail": 0}}}})");
       },
       "spline 'rails': the track's \"sleeper\" is a material's number"},
      {"a spline with a mesh",
       [](json& j) { j["nodes"][0]["extras"]["spline"] = json::parse(R"({"knots": [{"at": [0, 0, 0]}, {"at": [1, 0, 0]}]})"); },
       "spline 'tri' holds a mesh or children"},
      {"a spline in a proxy",
       [](json& j) {
         j["nodes"][0]["extras"]["proxy"] = json::parse(R"({"category": "object", "target": "rock.def"})");
         j["nodes"][0]["children"] = json::parse("[1]");
         j["nodes"].push_back(json::parse(R"({"name": "path", "extras": {"spline": {"knots": [{"at": [0, 0, 0]}, {"at": [1, 0, 0]}]}}})"));
       },
       "spline 'path' lies in a proxy"},
      {"a model's own motion in a level",
       [](json& j) { addNode(j, R"({"name": "lift", "extras": {"motion": true}})"); },
       "node 'lift' carries a model's own motion; a level has none"},
      {"a model's own motion with a mesh", [](json& j) { j["nodes"][0]["extras"]["motion"] = true; },
       "node 'tri': the model's own motion holds no mesh, skin or children"},
      {"a marker with a mesh", [](json& j) { j["nodes"][0]["extras"]["navi"] = true; },
       "node 'tri': a marker holds no mesh or children"},
      {"a marker that is no yes or no", [](json& j) { addNode(j, R"({"name": "end", "extras": {"navi": "yes"}})"); },
       "node 'end': \"navi\" is true or false"},
      {"a marker in a proxy",
       [](json& j) {
         j["nodes"][0]["extras"]["proxy"] = json::parse(R"({"category": "object", "target": "rock.def"})");
         j["nodes"][0]["children"] = json::parse("[1]");
         j["nodes"].push_back(json::parse(R"({"name": "end", "extras": {"navi": true}})"));
       },
       "marker 'end' lies in a proxy"},
      {"a zone with a mesh", [](json& j) { j["nodes"][0]["extras"]["zone"] = true; },
       "node 'tri': a zone holds no mesh or children"},
      {"a zone in a proxy",
       [](json& j) {
         j["nodes"][0]["extras"]["proxy"] = json::parse(R"({"category": "object", "target": "rock.def"})");
         j["nodes"][0]["children"] = json::parse("[1]");
         j["nodes"].push_back(json::parse(R"({"name": "SW:far", "extras": {"zone": true}})"));
       },
       "zone 'SW:far' lies in a proxy"},
      {"a day curve on no light", [](json& j) { addNode(j, R"({"name": "sun", "extras": {"daylight": [[0, 1], [1, 1]]}})"); },
       "node 'sun': only a light has a day curve"},
      {"a day curve whose times fall",
       [](json& j) {
         j["extensions"]["KHR_lights_punctual"]["lights"] = json::parse(R"([{"type": "point", "name": "lamp"}])");
         addNode(j, R"({"name": "lamp", "extras": {"daylight": [[50, -1], [10, -0.5]]},
                        "extensions": {"KHR_lights_punctual": {"light": 0}}})");
       },
       "node 'lamp': the day keys' times rise"},
      {"a day curve of one key",
       [](json& j) {
         j["extensions"]["KHR_lights_punctual"]["lights"] = json::parse(R"([{"type": "point", "name": "lamp"}])");
         addNode(j, R"({"name": "lamp", "extras": {"daylight": [[0, -1]]}, "extensions": {"KHR_lights_punctual": {"light": 0}}})");
       },
       "node 'lamp': \"daylight\" keys the multiplier at two times or more"},
      {"a disc picture that is no name", [](json& j) { j["materials"][0]["extras"]["image"] = 7; },
       "\"image\" names a picture or an image list on the disc"},
      {"a buffer outside the folder", [](json& j) { j["buffers"][0]["uri"] = "../../etc/passwd"; },
       "lies outside the source's folder"},
      {"no JSON", [](json& j) { j = "not a glTF"; }, "twin.gltf: "},
  };
  TempDir tmp;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    json j = triangle();
    c.breakIt(j);
    try {
      const std::vector<u8> bytes = asset::levelArchive(asset::readGltfText(j.dump(), "twin.gltf", tmp.path.string()));
      EXPECT_EQ(c.message, nullptr) << "accepted";
      EXPECT_FALSE(bytes.empty());
    } catch (const asset::SourceError& e) {
      ASSERT_NE(c.message, nullptr) << e.what();
      EXPECT_EQ(std::string(e.what()).rfind("twin.gltf: ", 0), 0u) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(AssetSources, ASplineNodeCarriesEverySubsplineInOrder) {
  json j = gltfKit::triangle();
  addNode(j, R"({"name": "rails", "extras": {"spline": {"knots": [{"at": [0, 0, 0]}, {"at": [9, 0, 0]}, {"at": [18, 0, 0]}],
             "subsplines": [{"knots": [{"at": [9, 0, 0]}, {"at": [9, 0, -9]}]},
                            {"knots": [{"at": [18, 0, 0]}, {"at": [27, 0, 0]}, {"at": [27, 0, 9]}, {"at": [40, 0, 9]}]}]}}})");
  TempDir tmp;
  const std::vector<u8> bytes = asset::levelArchive(asset::readGltfText(j.dump(), "rails.gltf", tmp.path.string()));
  eCurrentSceneKeeper keep;
  eRef<eObject> root = loadLevel(bytes);
  ASSERT_TRUE(root && root->instanceOf(&eScene::_TypeInfo));
  eBezierSplineNode* rails = find<eBezierSplineNode>(static_cast<eScene*>(root.get()), "rails");
  ASSERT_NE(rails, nullptr);
  ASSERT_EQ(rails->splines.length(), 3);
  EXPECT_EQ(rails->splines[0]->knots.length(), 3);
  EXPECT_EQ(rails->splines[1]->knots.length(), 2);
  EXPECT_EQ(rails->splines[2]->knots.length(), 4);
  expectNear(rails->splines[1]->knots[0].pos, rails->splines[0]->knots[1].pos);
  expectNear(rails->splines[2]->knots[0].pos, rails->splines[0]->knots[2].pos);
  EXPECT_GT(rails->splines[2]->length, 30.0f);
}

// The rails level draws the tracks its carts ride: along every curve of the
// spline nodes the rail graph reads (the main line with its bypass, the
// Grebel cart's line) a rail 56 either side of the curve, level across it,
// its top on it, from one end to the other and nowhere between the two; the
// sleepers under them; drawn in the level's room, colliding with nothing.
TEST_F(DiscSources, TheRailsLevelLaysItsTracksOnTheCurvesItsCartsRide) {
  eCurrentSceneKeeper keep;
  eRef<eScene> built = builtLevel("rails");
  ASSERT_TRUE(built);
  eScene* level = built.get();
  const std::pair<const char*, int> lines[] = {{"spline_wagonik", 2}, {"spline_grebels", 1}};
  for (const auto& [name, curves] : lines) {
    eBezierSplineNode* node = find<eBezierSplineNode>(level, name);
    ASSERT_TRUE(node && node->splines.length() == curves) << name;
    for (int c = 0; c < curves; ++c) {
      const std::string suffix = c > 0 ? "#" + std::to_string(c) : "";
      SCOPED_TRACE(name + suffix);
      eTriMesh* rails = find<eTriMesh>(level, (name + std::string(" rails") + suffix).c_str());
      eTriMesh* sleepers = find<eTriMesh>(level, (name + std::string(" sleepers") + suffix).c_str());
      ASSERT_TRUE(rails && sleepers);
      for (eTriMesh* m : {rails, sleepers}) {
        EXPECT_NE(m->getNoCollisionFlags(), 0);
        EXPECT_EQ(m->getParent(), find<eGroup>(level, "rails"));
        EXPECT_GT(m->getGeoSet()->getPointArray()->count, 0);
      }
      const e3fXArray& at = *rails->getGeoSet()->getPointArray();
      const eSpline3D& curve = *node->splines[c];
      const auto nearest = [&](const ePoint3& p) {
        float best = 1e30f;
        for (int i = 0; i < at.count; ++i) best = std::min(best, (at.data[i] - p).length());
        return best;
      };
      std::vector<ePoint3> samples;
      for (int i = 0; i <= 100; ++i) {
        const float t = float(i) / 100.0f;
        const ePoint3 p = curve.getValue(t), along = curve.derivative(t);
        ePoint3 side(along.y, -along.x, 0);
        side = side * (56.0f / side.length());
        EXPECT_LT(nearest(p + side), 40.0f) << "t " << t;
        EXPECT_LT(nearest(p - side), 40.0f) << "t " << t;
        for (int k = 0; k < 8; ++k) samples.push_back(curve.getValue(t + float(k) / 800.0f));
      }
      for (int i = 0; i < at.count; ++i) {
        float off = 1e30f;
        for (const ePoint3& p : samples) off = std::min(off, (at.data[i] - p).length());
        EXPECT_GT(off, 45.0f) << "a rail vertex near the middle of the track";
      }
    }
  }
  level->discard();
}

// A marker stands as a named navigation point where its node puts it, in
// the transform above it; a model holds none.
TEST(AssetSources, AMarkerIsANaviPointInItsTransform) {
  json j = gltfKit::triangle();
  addNode(j, R"({"name": "course", "translation": [100, 0, 0], "extras": {"transform": true},
             "children": [2]})");
  j["nodes"].push_back(json::parse(R"({"name": "end", "translation": [5, 10, -7], "extras": {"navi": true}})"));
  TempDir tmp;
  const std::vector<u8> bytes = asset::levelArchive(asset::readGltfText(j.dump(), "run.gltf", tmp.path.string()));
  eCurrentSceneKeeper keep;
  eRef<eObject> root = loadLevel(bytes);
  ASSERT_TRUE(root && root->instanceOf(&eScene::_TypeInfo));
  eNaviPoint* end = find<eNaviPoint>(static_cast<eScene*>(root.get()), "end");
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end->getParent()->getName(), eString("course"));
  expectNear(end->getLocalSRP().position, ePoint3(5, 7, 10));

  json model = gltfKit::triangle();
  addNode(model, R"({"name": "end", "extras": {"navi": true}})");
  EXPECT_THROW(asset::modelArchive(asset::readGltfText(model.dump(), "cart.gltf", tmp.path.string())), asset::SourceError);
}

// A level whose scene says "heroes": false keeps its lights and meshes in an
// environment that is not the global one, so the game loads no hero there.
TEST(AssetSources, ALevelWithoutHeroesHasNoGlobalEnvironment) {
  TempDir tmp;
  for (const bool heroes : {true, false}) {
    json j = gltfKit::triangle();
    if (!heroes) j["scenes"][0]["extras"] = json::parse(R"({"heroes": false})");
    const std::vector<u8> bytes = asset::levelArchive(asset::readGltfText(j.dump(), "hub.gltf", tmp.path.string()));
    eCurrentSceneKeeper keep;
    eRef<eObject> root = loadLevel(bytes);
    ASSERT_TRUE(root && root->instanceOf(&eScene::_TypeInfo));
    eScene* level = static_cast<eScene*>(root.get());
    level->setAsCurrent();
    EXPECT_EQ(findGlobalEnvIfPresentOrGetScene() == level, !heroes) << heroes;
    EXPECT_NE(find<eEnvironment>(level, heroes ? "global_env" : "level_env"), nullptr) << heroes;
  }
}

TEST(AssetSources, TextPicturesBecomePngAndBack) {
  const asset::Picture p = asset::readTextPicture("// two colours\ncolour . 1 2 3\ncolour # 250 240 230 128\n.#..\n....\n....\n...#\n", "p.picture");
  ASSERT_EQ(p.width, 4);
  const std::vector<u8> png = asset::pngBytes(p);
  const asset::Picture back = asset::decodePng(png.data(), png.size(), "p.png");
  EXPECT_EQ(back.width, 4);
  EXPECT_EQ(back.height, 4);
  EXPECT_EQ(back.rgba, p.rgba);
  EXPECT_EQ(std::vector<u8>(back.rgba.begin() + 4, back.rgba.begin() + 8), (std::vector<u8>{250, 240, 230, 128}));

  const std::pair<const char*, const char*> bad[] = {
      {"colour . 1 2 3\n...\n...\n...\n", "p.picture: a picture of 3x3 texels"},
      {"colour . 1 2 3\n....\n.x..\n....\n....\n", "p.picture:3: no colour is named 'x'"},
      {"colour . 1 2 300\n....\n", "p.picture:1: colour values run from 0 to 255"},
      {"colour . 1 2 3\n....\n...\n", "p.picture:3: the row has 3 texels, the first 4"},
      {"// empty\n", "p.picture: the picture has no rows"},
  };
  for (const auto& [text, message] : bad) {
    SCOPED_TRACE(text);
    try {
      asset::readTextPicture(text, "p.picture");
      ADD_FAILURE() << "accepted";
    } catch (const asset::SourceError& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
  const u8 notPng[] = {'G', 'I', 'F', '8', '9', 'a', 0, 0};
  EXPECT_THROW(asset::decodePng(notPng, sizeof notPng, "x.png"), asset::SourceError);
}

}  // namespace
