// eFSGlowFX: the full-screen glow. While begun, its `glow` value belongs to
// the platform's glow filter (gleSetFSGlowFilterCtrl), which does nothing on
// this console, so the picture stays as it is. It never joins the post-draw
// list; its script interface is eFSOp's.
#pragma once
#include "fx/effects/eFSOp.h"

class eFSGlowFX : public eFSOp {
 public:
  E_CLASS(eFSGlowFX)

  eFSGlowFX();
  // Hands `glow` to the filter and sets it to 0.
  void begin(Actor* actor, State* state) override;
  // Withdraws it from the filter.
  void end(Actor* actor, State* state) override;
  bool isPostDrawCallbackRequired() override { return false; }
  void postDraw(eDrawContext*) override {}

  eFloatValue glow;
};

extern u32 eFSGlowFX_ClassID;
// Constructed at start-up; it holds a reference to itself, so it is never freed.
extern eFSGlowFX theFSGlowFX;
