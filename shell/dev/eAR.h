// eAR: the developer rig of the game shell (its member _ar). Driven by
// command-line options, it changes a freshly loaded level for rendering tests
// and benchmarks: background and ambient colours, a test plane or box, an
// eye-space light, a replacement lighting set-up ("-a3dtest"), the removal of
// every material, and the benchmark grid of copies of one object. Without
// options it changes nothing.
//
// The level load calls it at fixed points:
//   rig.init(app);                       // once, from the shell's init
//   rig.preLoadLevel(name);              // before the scene is loaded (empty)
//   rig.postLoadLevel(name);             // compile phase, after texture merging
//   rig.preCompileScene();               // verify phase, before the final compile
//   rig.postCompileScene();              // (empty)
// and the shell's draw brackets each frame with preDraw/postDraw (empty).
//
// The benchmark grid (prepareBenchmark): a template object is chosen by the
// level's name (the torch archive "particle\torch.ar" on the empty level, the
// "billboard" on "medal", else the first actor or group of the scene); copies
// go under the group "paprotki" at (x, y, 0) * spacing * scale for x in
// [xmin, xmax) and y in [ymin, ymax]. The only error is the fatal
// "benchmark: %s Actor or eGroup not found.".
#pragma once
#include "engine/scene/eTraverseAction.h"
#include "foundation/eString.h"

namespace host {
struct OptionTable;
}
class eApplication;
class eDrawContext;
class eGroup;
class eNode;
class eScene;

class eAR {
 public:
  // Removes every geometry's material, also inside external references.
  class Action : public eTraverseAction {
   public:
    int action(eNode* node) override;
  };
  // Dissolves every lighting environment into its parent and prepares the
  // meshes for vertex lighting in black.
  class DisableEnvironments : public eTraverseAction {
   public:
    int action(eNode* node) override;
  };

  // The grid of the benchmark: x from xmin while below xmax, y from ymin to
  // ymax inclusive.
  struct Grid {
    int xmin = 0, xmax = -1, ymin = 0, ymax = -1;
    float spacing = 128.0f, scale = 1.0f;
  };

  eAR() = default;

  // The rig's options (the shell offers every option it does not claim itself).
  bool parseOption(const eString& option);
  static const host::OptionTable& optionTable();
  void init(eApplication* app) { application = app; }

  void preLoadLevel(const char*) {}
  void postLoadLevel(const char* name);
  void preCompileScene();
  void postCompileScene() {}
  void preDraw(eDrawContext*) {}
  void postDraw(eDrawContext*) {}

  void configureScope();
  void prepareBenchmark(const char* name);
  // The grid a level name asks for (the template's rows, before it is found).
  static Grid gridFor(const char* name, int benchmark);

  eApplication* application = nullptr;
  int benchmark = 0;
  bool plane = false;
  bool tri = false;
  bool greyBackground = false;
  bool blackBackground = false;
  bool dumpScene = false;
  bool sendKeyU = false;
  bool lightingTest = false;
  bool eyeSpaceLight = false;
  bool blackAmbient = false;
  bool greyAmbient = false;
  bool saveTextures = false;  // read by nothing
  bool removeMaterials = false;

 private:
  eScene* scene() const;
};
