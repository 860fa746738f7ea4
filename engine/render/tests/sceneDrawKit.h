// Helpers of the scene-drawing tests: debug keys switched on for a scope,
// probe nodes that log when they are drawn, and a scene seen from the origin
// looking along +Y through the renderer's GX set-up.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/render/eObserver.h"
#include "engine/render/tests/renderKit.h"
#include "engine/scene/eScene.h"

namespace sceneDrawKit {

// The debug key is on (toggled once) for the scope.
struct KeyOn {
  explicit KeyOn(int k) : key(k) { esetKeyToggleCount(k, 1); }
  ~KeyOn() { esetKeyToggleCount(key, 0); }
  int key;
};

using Log = std::vector<std::string>;

// A node never frustum-culled that logs its name when drawn, in the given
// draw pass, then runs `onDraw`.
class Probe : public eNode {
 public:
  Probe(const char* name, eGroup* parent, u32 pass, Log* log) : eNode(name, parent), log(log) {
    setFlags(kNoVFC, true);
    setDrawPassMask(pass);
  }
  void innerDraw(eDrawContext* dc) override {
    if (log) log->push_back(*getName());
    if (onDraw) onDraw(dc);
  }
  Log* log;
  std::function<void(eDrawContext*)> onDraw;
};

// The names joined by spaces.
inline std::string joined(const Log& log) {
  std::string s;
  for (const std::string& n : log) s += (s.empty() ? "" : " ") + n;
  return s;
}

// A scene and an observer at the origin looking along +Y (range 32 … 220000,
// fov 75), drawn into the 640 × 480 frame.
struct SceneTest : renderKit::RenderTest {
  void SetUp() override {
    RenderTest::SetUp();
    scene = new eScene;
    obs = new eObserver;
  }
  void TearDown() override {
    scene = nullptr;
    RenderTest::TearDown();
  }
  void draw() { scene->draw(&dc, obs); }

  eRef<eScene> scene;
  eRef<eObserver> obs;
};

}  // namespace sceneDrawKit
