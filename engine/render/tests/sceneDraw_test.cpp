// Scene drawing: the passes and the debug keys that change them, the
// one-frame dump, and the scene clock that morph blinks read.
#include <sstream>

#include "engine/render/eDumpAction.h"
#include "engine/render/tests/sceneDrawKit.h"
#include "engine/scene/geometry/eMorpherMod.h"

namespace {

using namespace sceneDrawKit;

struct SceneDraw : SceneTest {
  // In tree order: a blended node, an opaque one, a debug-pass one (as lights
  // are) and a disabled opaque one.
  void SetUp() override {
    SceneTest::SetUp();
    new Probe("blended", scene, eNode::kDrawPass2, &log);
    new Probe("opaque", scene, eNode::kDrawPass1, &log);
    new Probe("debug", scene, eNode::kDrawPass3, &log);
    Probe* off = new Probe("disabled", scene, eNode::kDrawPass1, &log);
    off->setFlags(eNode::kEnabled, false);
  }
  Log log;
};

TEST_F(SceneDraw, PassesAndTheirDebugKeys) {
  const struct {
    const char* what;
    std::vector<int> keys;
    const char* drawn;
  } cases[] = {
      {"blended after all opaque; debug and disabled nodes never", {}, "opaque blended"},
      {"'v' draws disabled nodes", {'v'}, "opaque disabled blended"},
      {"'\"' draws every visible node once, in tree order", {'"'}, "blended opaque debug"},
      {"'w' adds the debug pass", {'w'}, "opaque blended debug"},
  };
  for (const auto& c : cases) {
    std::vector<std::unique_ptr<KeyOn>> on;
    for (int k : c.keys) on.push_back(std::make_unique<KeyOn>(k));
    log.clear();
    draw();
    EXPECT_EQ(joined(log), c.drawn) << c.what;
    EXPECT_EQ(dc.matrixStack.depth(), 1) << c.what;
    EXPECT_EQ(dc.cullMode, GX_CULL_FRONT) << c.what;
  }
}

TEST_F(SceneDraw, AmbientAndVisibilityOfTheFrame) {
  scene->globalAmbient[0] = 0.25f;
  theVisMask = 0x5;
  draw();
  EXPECT_EQ(_GlobalAmb.x, 0.25f);
  EXPECT_EQ(theVisMask, 0xFFFFFFFFu) << "a scene without visibility sets sees everything";
  EXPECT_EQ(dc.observer, nullptr) << "the frame has ended";
}

TEST_F(SceneDraw, CaretDumpsExactlyOneFrame) {
  std::ostringstream out;
  dumper.out = &out;
  eTransform* room = new eTransform("room", scene);
  eTransform* lamp = new eTransform("lamp", room);
  new Probe("bulb", lamp, eNode::kDrawPass1, nullptr);
  room->setFlags(eNode::kNoVFC, true);
  lamp->setFlags(eNode::kNoVFC, true);
  {
    KeyOn dump('^');
    draw();
    EXPECT_EQ(egetKeyToggleCount('^'), 0) << "the toggle is reset after the frame";
  }
  const std::string text = out.str();
  const std::string sep = "// " + std::string(77, '-') + " // \n";
  EXPECT_EQ(text.find(sep + "pass#1\neTransform::outerDraw(): \"$\", local: xx {\n"), 0u) << text;
  EXPECT_NE(text.find("\n  eTransform::outerDraw(): \"room\", local: xx {\n"), std::string::npos)
      << "children indented by 2";
  EXPECT_NE(text.find("\n    eTransform::outerDraw(): \"lamp\", local: xx {\n"), std::string::npos);
  EXPECT_NE(text.find("\n    }\n  }\n"), std::string::npos) << "each transform's block is closed";
  EXPECT_NE(text.find(sep + "pass#2\n"), std::string::npos);
  EXPECT_EQ(text.rfind(sep), text.size() - sep.size() - std::string("// end of scene dump\n").size());
  EXPECT_EQ(dumper.indent, 0);
  out.str("");
  draw();
  EXPECT_EQ(out.str(), "") << "the next frame is not dumped";
  dumper.out = &std::clog;
}

TEST_F(SceneDraw, MorphBlinksReadTheSceneClock) {
  ASSERT_NE(eMorpherMod::_ReadClock, nullptr);
  scene->getPlayer().setOuterTime(42.0f);
  scene->getPlayer().setDelta(0.5f);
  draw();
  eMorpherMod::Clock c{};
  ASSERT_TRUE(eMorpherMod::_ReadClock(c));
  EXPECT_EQ(c.outerTime, 42.0f);
  EXPECT_EQ(c.delta, 0.5f);
  EXPECT_EQ(c.frame, dc.frameCount);
  scene = nullptr;
  EXPECT_FALSE(eMorpherMod::_ReadClock(c)) << "no current scene";
}

TEST(KeyToggles, CountsInTheInstalledTable) {
  static eKeyToggles::Table counts = {};
  eKeyToggles::install(&counts);
  counts[int{'w'}] = 3;
  EXPECT_TRUE(eisKeyToggled('w')) << "odd counts are on";
  EXPECT_TRUE(eisKeyToggled('w' + 0x100)) << "only the low 8 bits name the key";
  esetKeyToggleCount('w', 2);
  EXPECT_FALSE(eisKeyToggled('w'));
  EXPECT_EQ(egetKeyToggleCount('w'), 2);
  eKeyToggles::install(nullptr);
  EXPECT_EQ(egetKeyToggleCount('w'), 0) << "the engine's own table again";
  EXPECT_EQ(counts[int{'w'}], 2);
}

}  // namespace
