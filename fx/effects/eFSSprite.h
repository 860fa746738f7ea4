// The full-screen operations that draw over the finished picture.
//
// eFSSprite tints the screen, or one player's viewport, with a rectangle of
// its colour at its animatable alpha (fades to black, flashes). A sprite
// begun on a player's actor draws as that player's viewport post-draw
// operation; one begun on any other actor (or none) draws through the
// platform's post-anti-aliasing callback, which draws theFSSprite and every
// other begun sprite of that kind. Ending a sprite takes it out of both.
// Nothing is drawn with "-nofss", while the shell suppresses the sprite, after
// "disableFx", or at an alpha of 0 or less.
//
// eFSMB hands its alpha to the platform's full-screen motion blur, which does
// nothing on this console.
//
// Neither joins the application's post-draw list. theFSSprite ("fsSprite")
// and theFSMB ("fsmb") exist from start-up; the particle package puts them in
// the static pool.
//
//   sprite->setColor(0, 0, 0); alpha from 0 to 1  -> the viewport fades to black
#pragma once
#include "engine/render/eMaterial.h"
#include "fx/effects/eFSOp.h"

namespace host {
struct OptionTable;
}
class eFSSprite : public eFSOp {
 public:
  E_CLASS(eFSSprite)
  // The command-line options the class claims.
  static const host::OptionTable& optionTable();
  E_HANDLER()

  static bool _NoFSS;  // "-nofss"

  eFSSprite();
  ~eFSSprite() override;
  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  void update(eAnimate* anim) override;
  void restart() override;
  bool isPostDrawCallbackRequired() override { return false; }
  // As a viewport's post-draw operation.
  void postDraw(eDrawContext* dc) override;
  // After anti-aliasing, on the current draw context.
  static void postAACallback();
  // The rectangle over the whole viewport at alpha a.
  void drawFullscreenRect(eDrawContext* dc, float a);

  eMaterial material;
  int player = -1;  // the player whose actor began it, -1 for other actors
  bool fxDisabled = false;
  int blendMode = eMaterial::TM_BLEND;
  bool suppressed = false;  // set by the shell while it shows its own pictures

 private:
  void draw(eDrawContext* dc);
};

class eFSMB : public eFSOp {
 public:
  E_CLASS(eFSMB)

  eFSMB();
  // Hands the alpha to the motion-blur hook and sets it to 0.
  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  bool isPostDrawCallbackRequired() override { return false; }
  void postDraw(eDrawContext*) override {}
};

extern u32 eFSSprite_ClassID;
extern u32 eFSMB_ClassID;
// Constructed at start-up; each holds a reference to itself, so it is never freed.
extern eFSSprite theFSSprite;
extern eFSMB theFSMB;
// The motion blur's switch; the shell turns it off while its menus show.
extern bool theFSMB_isDisabled;
