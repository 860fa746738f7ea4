// Sounds authored in the glTF sources: sound keys on a model's animations and
// emitters placed in a level, built by the asset builder, loaded by the
// game's readers and heard through its sound system; bad ones refused with
// the file and the reason.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <vector>

#include "engine/anim/eAnimate.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/eScene.h"
#include "engine/scene/eTraverseAction.h"
#include "foundation/eArchive.h"
#include "foundation/eFactory.h"
#include "script/model/eModel.h"
#include "sound/tests/soundKit.h"
#include "tools/asset/assetBuild.h"
#include "tools/tests/gltfKit.h"

namespace {

using nlohmann::json;

// A one-bone model: "stand" then a one-second "walk" with a footstep for
// each foot (frames 0..30 and 31..61 of the time line).
json walker() {
  return json::parse(R"({
    "asset": {"version": "2.0"},
    "scene": 0, "scenes": [{"nodes": [0]}],
    "nodes": [{"name": "bone"}],
    "animations": [
      {"name": "stand", "samplers": [{"input": 0, "output": 1}],
       "channels": [{"sampler": 0, "target": {"node": 0, "path": "rotation"}}]},
      {"name": "walk", "samplers": [{"input": 0, "output": 1}],
       "channels": [{"sampler": 0, "target": {"node": 0, "path": "rotation"}}],
       "extras": {"sounds": [{"time": 0.75, "sample": "zub\\stepSoft2.wav", "volume": 0.5},
                             {"time": 0.25, "sample": "zub\\stepSoft1.wav"}]}}],
    "accessors": [
      {"bufferView": 0, "componentType": 5126, "count": 2, "type": "SCALAR", "min": [0], "max": [1]},
      {"bufferView": 1, "componentType": 5126, "count": 2, "type": "VEC4"}],
    "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 8}, {"buffer": 0, "byteOffset": 8, "byteLength": 32}],
    "buffers": [{"byteLength": 40, "uri": "data:application/octet-stream;base64,AAAAAAAAgD8AAAAAAAAAAAAAAAAAAIA/AAAAAAAAAAAAAAAAAACAPw=="}]
  })");
}

// A one-triangle room with a humming emitter at the origin: full within 50,
// fading out to nothing at 150.
json humRoom() {
  json j = gltfKit::triangle();
  j["nodes"][0]["extras"]["room"] = true;
  gltfKit::addNode(j, R"({"name": "hum", "extras": {"sound": {"sample": "ambient\\hum.wav", "inner": 100, "outer": 300}}})");
  return j;
}

struct SoundSources : SoundTest {
  void TearDown() override {
    theFactory.purge();
    SoundTest::TearDown();
  }
};

TEST_F(SoundSources, FootstepKeysPlayTheSampleOfTheSurfaceUnderfoot) {
  writeFootsteps();
  write("build/actors/walker.ar", asset::modelArchive(asset::readGltfText(walker().dump(), "walker.gltf", "")));
  struct Case {
    const char* surface;
    int material;  // as the hero's history gadget sets it from the ground
    const char* first;
    const char* second;
  };
  const Case cases[] = {
      {"grass", ePhysicProp::GRASS, "zub\\stepSoft1.wav", "zub\\stepSoft2.wav"},
      {"stone", ePhysicProp::STONE, "zub\\stepStone1.wav", "zub\\stepStone2.wav"},
      {"wood", ePhysicProp::WOOD, "zub\\stepWood1.wav", "zub\\stepWood2.wav"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.surface);
    eRef<eModel> model = new eModel;
    model->load("walker", nullptr);
    eSndEmiter* emitter = model->sndEmiter;
    ASSERT_NE(emitter, nullptr);
    ASSERT_EQ(emitter->soundTracks.tracks.length(), 2);
    EXPECT_TRUE(emitter->soundTracks.tracks[0]->keys.isEmpty());
    const eSoundCtrl& walk = *emitter->soundTracks.tracks[1];
    EXPECT_EQ(walk.oortAfter, OORT_LOOP);
    EXPECT_EQ(walk.start, 31.0f);
    EXPECT_EQ(walk.end, 61.0f);
    ASSERT_EQ(walk.keys.length(), 2);  // sorted by time
    EXPECT_EQ(walk.keys[0].time, 31.0f + 7.5f);
    EXPECT_EQ(walk.keys[1].param, 0.5f);

    // The walk played for one cycle and a half, the model's emitter placed at
    // the listener as the model cache places it at its actor.
    emitter->setMaterialType(c.material);
    eAnimate player;
    for (const eRef<eTrack>& t : model->tracks) player.addTrack(t);
    player.play(1, 0.0f, 0.0f, 0.0f);
    const eSRP here(eCtorIDENTITY);
    std::vector<std::string> played;
    for (int frame = 0; frame < 45; ++frame) {
      const std::set<eSound*> before(emitter->sounds.begin(), emitter->sounds.end());
      player.update(1.0f);
      emitter->update(&player, 1.0f, 0.0f, &here, true);
      for (eSound* s : emitter->sounds)
        if (!before.count(s)) played.push_back(*s->sample->getName());
    }
    EXPECT_EQ(played, (std::vector<std::string>{c.first, c.second, c.first}));
  }
}

TEST_F(SoundSources, ALevelsEmitterHumsNearItAndFadesWithDistance) {
  writeSample("ambient\\hum.wav", tone(100.0, 1.0, 0.5, 32000), true);
  write("build/levels/hum.ar", asset::levelArchive(asset::readGltfText(humRoom().dump(), "hum.gltf", "")));
  eCurrentSceneKeeper keep;
  eArchive ar;
  eRef<eObject> root =
      ar.load(eFS::getBuildPath() + "levels/hum.ar", eScene::AR_VERSION_MINIMAL, eScene::AR_VERSION_CURRENT, false);
  ASSERT_TRUE(root && root->instanceOf(&eScene::_TypeInfo));
  eScene* level = static_cast<eScene*>(root.get());
  level->setAsCurrent();
  eProxy::uploadProxies(level, 0xFFFFFFFF, true);
  auto* hum = static_cast<eSndEmiterOmni*>(findNode(level, &eSndEmiterOmni::_TypeInfo));
  ASSERT_NE(hum, nullptr);
  EXPECT_EQ(hum->getName(), "hum");
  EXPECT_EQ(hum->innerRadius, 100.0f);
  EXPECT_EQ(hum->outerRadius, 300.0f);

  // The listener walks up to it, away and back; the loop is started once and
  // kept, silent while out of reach.
  struct Step {
    float distance;
    bool playing;
    float volume;
  };
  const Step route[] = {{200, false, 0}, {100, true, 0.5f}, {40, true, 1}, {160, false, 0}, {75, true, 0.75f}};
  float time = 0;
  for (const Step& s : route) {
    SCOPED_TRACE(s.distance);
    heroAt({s.distance, 0, 0});
    for (int frame = 0; frame < 40; ++frame) level->update(1.0f, ++time);
    if (!s.playing && hum->sounds.isEmpty()) continue;  // not yet heard
    ASSERT_EQ(hum->sounds.length(), 1);
    EXPECT_EQ(hum->sounds[0]->started, s.playing);
    if (s.playing) {
      EXPECT_NEAR(hum->sounds[0]->params.volume, s.volume, 1e-3f);
    }
  }
  level->discard();
}

// The walker's first sound key.
json& firstKey(json& j) { return j["animations"][1]["extras"]["sounds"][0]; }

TEST(SoundSourcesRefused, BadKeysAndEmittersNameTheFileAndTheReason) {
  struct Case {
    const char* what;
    bool level;  // the case breaks the level source (else the model)
    void (*breakIt)(json&);
    const char* message;
  };
  const Case cases[] = {
      {"the model unbroken", false, [](json&) {}, nullptr},
      {"the level unbroken", true, [](json&) {}, nullptr},
      {"a key after the animation's end", false, [](json& j) { firstKey(j)["time"] = 1.5; },
       "animation 'walk': sound key 0: the time 1.500000 lies outside the animation's 1.000000 seconds"},
      {"a key without a time", false, [](json& j) { firstKey(j).erase("time"); }, "sound key 0: the time is not a number"},
      {"a loud key", false, [](json& j) { firstKey(j)["volume"] = 2; }, "sound key 0: the volume lies outside 0 .. 1"},
      {"a key leaving the sound folder", false, [](json& j) { firstKey(j)["sample"] = "zub/../../save.wav"; },
       "the sample name 'zub/../../save.wav' is no relative path of file names"},
      {"a key from the root", false, [](json& j) { firstKey(j)["sample"] = "/etc/x.wav"; }, "is no relative path"},
      {"a key on another drive", false, [](json& j) { firstKey(j)["sample"] = "c:x.wav"; },
       "holds a character no file name has"},
      {"a key without a sample", false, [](json& j) { firstKey(j).erase("sample"); }, "sound key 0: the sample is a name"},
      {"keys not a list", false, [](json& j) { j["animations"][1]["extras"]["sounds"] = 3; },
       "animation 'walk': \"sounds\" is a list of keys"},
      {"vary not a flag", false, [](json& j) { firstKey(j)["vary"] = "yes"; }, "\"vary\" is true or false"},
      {"an emitter in a model", false,
       [](json& j) { j["nodes"][0]["extras"]["sound"] = json::parse(R"({"sample": "a.wav", "inner": 1, "outer": 2})"); },
       "a model holds no sound emitters"},
      {"radii the wrong way round", true, [](json& j) { j["nodes"][1]["extras"]["sound"]["inner"] = 400; },
       "node 'hum': the sound's radii are 0 <= inner < outer"},
      {"an emitter without its sample", true, [](json& j) { j["nodes"][1]["extras"]["sound"].erase("sample"); },
       "node 'hum': the sample is a name"},
      {"a sample without an extension", true, [](json& j) { j["nodes"][1]["extras"]["sound"]["sample"] = "hum"; },
       "the sample name 'hum' has no extension"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    json j = c.level ? humRoom() : walker();
    c.breakIt(j);
    try {
      const asset::Source s = asset::readGltfText(j.dump(), "sounds.gltf", "");
      const std::vector<u8> bytes = c.level ? asset::levelArchive(s) : asset::modelArchive(s);
      EXPECT_EQ(c.message, nullptr) << "accepted";
      EXPECT_FALSE(bytes.empty());
    } catch (const asset::SourceError& e) {
      ASSERT_NE(c.message, nullptr) << e.what();
      EXPECT_EQ(std::string(e.what()).rfind("sounds.gltf: ", 0), 0u) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  theFactory.purge();
}

}  // namespace
