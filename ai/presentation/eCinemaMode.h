// eCinemaMode: letterbox bars for a cut-scene. "enableCinemaMode" slides a
// black bar in from the top and one from the bottom of the 2D frame and
// tells the scene's "UserInterfaceGadget" to hide ("uihideUI", then
// "disableUI"); "disableCinemaMode" slides them out and sends it "enableUI";
// "enableHint" brings in the bottom bar alone (the top one goes out). The
// bars move after every scene update (a post-update callback from begin to
// end) with a sine ease: at the defaults 60 units in 30 frames each way.
//
// _ActiveCount counts the gadgets whose mode is on, each once however many
// enabling messages it gets; the shell reads it every tick (a cut-scene
// runs) and the status "isAnyActive" answers with it once this gadget's own
// bars are both hidden. A decrement below 0 is fatal: "Cinema mode
// _ActiveCount  < 0".
//
//   gadget eCinemaMode bars { inSpeed = 3; curtainUpHeight = 60; }
//   send(bars, "enableCinemaMode");  ...  send(bars, "disableCinemaMode");
//   if (bars.isAnyActive) ...        // still sliding out
#pragma once
#include "engine/scene/eScene.h"
#include "engine/scene/eTransform.h"
#include "foundation/natives/Gadget.h"

class eCinemaMode : public Gadget, public ePostUpdateCallback {
 public:
  E_CLASS(eCinemaMode)
  E_HANDLER()

  static constexpr float kBarHalfHeight = 64.0f;
  static int _ActiveCount;

  ~eCinemaMode() override;
  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  bool getStatus(const eString& name, eObject* param) override;
  void restart() override;
  void postUpdate() override;
  void sceneGone(eScene* scene) override {
    if (scene == registeredWith) registeredWith = nullptr;
  }

  void enableCinemaMode();
  void disableCinemaMode();
  void enableHint();
  bool isAnyActive() const;

  eRef<eTransform> topCurtain;
  eRef<eTransform> bottomCurtain;
  bool topIn = false, topOut = false, bottomIn = false, bottomOut = false;
  float topAngle = 0.0f, bottomAngle = 0.0f;
  float inSpeed = 3.0f;
  float outSpeed = 3.0f;
  float curtainUpHeight = 60.0f;
  float curtainDownHeight = 60.0f;
  eNode* userInterface = nullptr;
  bool active = false;

 private:
  // The count down by one for an active gadget; fatal below 0.
  void uncount();
  // Sends a plain message to the user interface, when there is one.
  void tellUserInterface(const char* name);
  eScene* registeredWith = nullptr;
};

extern u32 eCinemaMode_ClassID;
