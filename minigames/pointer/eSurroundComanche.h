// eSurroundComanche: the surround game. The player draws a loop with the
// pointer (the script calls startDrawing on the button, endDrawing on its
// release) around animals of an eDorvoBoids flock seen in the scene. As soon
// as the newest stroke crosses an earlier one the loop closes, its inside is
// filled, and the game judges what it holds (held and hidden boids do not
// count):
//   two or more boids of one species   beginSurround at once; all but the
//                                      first glide into the first and
//                                      vanish; surrounded when the last
//                                      merge ends
//   boids of several species, or none  badSurround; nothing held or merged
//   one boid                           no event
// A stage is complete when no species of the stage has more than one boid
// left: levelCompleted follows as soon as no merge runs. A chain of up to
// 150 carriage pictures ("misc\carriage.tga", 32 x 16, one every 32 texture
// pixels) rides along the drawn line; line, fill and carriages fade out over
// about 30 frames once the loop closes or drawing stops.
//
//   gadget eSurroundComanche game(flockGadgetName = "flock" numStages = 3)
//   game.setStageParams(1, 2, 2, 60) ...        // stage, species, boids per species, time
//   game.setStageTextGadget(rsg)                 // an eReadySteadyGo: "stage 1"
//   game.setupNextStage(1)
//   when game.levelCompleted() { game.setupNextStage(2) }
//
// Three spaces meet here: the pointer's normalised frame, texture pixels
// (two 256 x 256 drawing textures over the whole 2D frame) and the
// ORTHO_W x ORTHO_H frame, in which the flock reports its boids; drawPos and
// drawSize say which part of the frame the textures stand for when boids are
// judged. Set-up errors stop the program naming the call: no flock gadget
// under flockGadgetName, a stage outside 1 .. numStages, a stage left
// without parameters when stage 1 is set up, no stage text gadget.
#pragma once
#include "foundation/eArray.h"
#include "foundation/eRef.h"
#include "foundation/platform/gle.h"
#include "minigames/pointer/eBresenhamLine.h"
#include "minigames/pointer/eSurroundComancheTexEvaluator.h"
#include "ui/hud/eDrawProxy.h"
#include "ui/hud/eUIItemBase.h"

class eBitmap;
class eDorvoBoids;
class eGroup;
class eMaterial;
class eReadySteadyGo;
class eTriMesh;

class eSurroundComanche : public eUIItemBase, public eDrawProxyTarget {
 public:
  E_CLASS(eSurroundComanche)
  E_HANDLER()

  static constexpr int kTextureSide = 256;
  static constexpr int kCarriages = 150;
  static constexpr float kCarriageGap = 32.0f;  // texture pixels of path per carriage
  static constexpr float kCarriageW = 32.0f, kCarriageH = 16.0f;
  static constexpr float kFadeStep = 0.033f;
  static constexpr float kFillAlpha = 0.3f, kLoopAlpha = 0.8f;
  static constexpr const char* kCarriagesGroup = "SurroundCommancheCarriagesGroup";
  static constexpr const char* kCarriagePicture = "misc\\carriage.tga";

  eSurroundComanche();
  ~eSurroundComanche() override;

  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override { eUIItemBase::end(actor, state); }
  void update(eAnimate* player) override;
  void restart() override;
  void draw(eDrawContext* dc) override;

  // The script's methods.
  void startDrawing();
  void endDrawing();
  void setStageTextGadget(Gadget* g);
  void setupNextStage(int stage);
  void hideAllBoids();
  void pauseAllBoids(bool pause);
  int getNumSurrounded();
  int getStageTime(int stage);
  eTransform* getLastSurroundedXform();
  void setStageParams(int stage, int species, int boidsPerSpecies, int time);
  Cell* setStageParamsT(Cell* top);

  void hideCarriages();
  void showCarriage(int i, const ePoint2& pos, float degrees);
  // Carriages along the loop evaluator's path.
  void placeCarriages();
  // A point of the normalised frame as u, v of the drawing rectangle.
  ePoint2 convertCursorPosToTexturePos(const ePoint2& p) const;

  ePoint2 drawPos{0.0f, 0.0f};
  ePoint2 drawSize{ORTHO_W, ORTHO_H};  // the 2D frame
  int pointStep = 5;
  eString flockGadgetName;
  int numStages = 10;
  eBresenhamLine loopLineDrawer, fillLineDrawer;
  eRef<eSurroundComancheTexEvaluator> loopEvaluator, fillEvaluator;
  eRef<eBitmap> loopBitmap, fillBitmap;
  eRef<eMaterial> loopMaterial, fillMaterial;
  eRef<eGroup> carriagesGroup;
  eRef<eMaterial> carriageMaterial;
  eArray<eRef<eTriMesh>> carriageMeshes;
  eArray<eRef<eTransform>> carriageTransforms;
  eArray<int> stageSpecies, stageBoidsPerSpecies, stageTimes;
  eReadySteadyGo* stageTextGadget = nullptr;  // not owned
  bool drawing = false;
  bool stageCompleted = false;
  float fade = 0.0f;
  int boidsInStage = 0, speciesInStage = 0;
  int numSurrounded = 0;
  eRef<eTransform> lastSurroundedXform;
  eDorvoBoids* flock = nullptr;  // not owned

 private:
  // The closed loop judged; true when it counts as bad.
  bool judge();
  void checkStage(int stage, const char* call) const;
  template <class F>
  void editing(F&& f);
};

extern u32 eSurroundComanche_ClassID;
