// eSkyColorModyfier: tints a level's sky dome ("+niebo") and cloud layer
// ("+chmurki") during special events. enableEffect fades both meshes within
// 20 frames from their base colours to the event's colours while sky and
// clouds start turning slowly in opposite directions (3.5 degrees a frame at
// full effect); disableEffect jumps to the full effect and fades back, the
// turn slowing with it, until the effect is inactive again. A preset
// message (setPotionColor, setTwisterColor, setSphereColor,
// setMenhirRainColor) loads all four colours at any time; setNormalColor
// brings back the normal base colours (white sky, clouds at 0.8 alpha).
// While inactive the base colours show at once.
//
//   state storm { eSkyColorModyfier tint; enter { send(tint, "setMenhirRainColor"); send(tint, "enableEffect"); } }
//
// begin hangs "+chmurki" under "+UUUcloudsTransform" and "+niebo" under
// "+XXXkyTransform" (both appended to the actor) and puts an
// eVertexColorModyfier on the first triangle mesh of each; an object or a
// mesh missing stops the game.
//
// eVertexColorModyfier repaints every vertex colour of its mesh whose alpha
// is above 0 with its colour (each component × 255, truncated) when the
// colour differs from the one it last painted; vertices with alpha 0 keep
// theirs, and colours edited elsewhere stay until the colour changes.
#pragma once
#include "engine/scene/eTransform.h"
#include "engine/scene/geometry/eModifier.h"
#include "foundation/ePoint.h"
#include "foundation/natives/Gadget.h"

class eVertexColorModyfier : public eModifier {
 public:
  E_CLASS(eVertexColorModyfier)
  void evalState(eGeoSet* gs) override;
  void deindex(const eGeoArray<u16>*) override {}

  ePoint4 colour{1, 1, 1, 0.5f};
  ePoint4 lastColour{0, 0, 0, 0};
};

class eSkyColorModyfier : public Gadget {
 public:
  E_CLASS(eSkyColorModyfier)
  E_HANDLER()

  static constexpr float kFadeFrames = 20.0f;
  static constexpr float kTurnPerFrame = 3.5f;  // degrees at full effect

  struct Preset {
    const char* message;
    ePoint4 skyBase, skyEffect, cloudsBase, cloudsEffect;
  };
  static const Preset kPresets[4];  // potion (the restart preset) first

  ~eSkyColorModyfier() override;
  void begin(Actor* actor, State* state) override;
  void update(eAnimate* anim) override;
  void restart() override;
  // One step of dt frames.
  void advance(float dt);
  void enableEffect();
  void disableEffect();
  void setPreset(const Preset& p);
  void setNormalColor();

  eRef<eTransform> cloudsTransform, skyTransform;
  eRef<eVertexColorModyfier> cloudsModifier, skyModifier;
  ePoint4 skyEffect{0.2f, 0.4f, 0.2f, 1}, skyBase{1, 1, 1, 1};
  ePoint4 cloudsEffect{0, 1, 0, 0.7f}, cloudsBase{1, 1, 1, 0.8f};
  float timer = 0.0f;
  float angle = 0.0f;
  bool enabled = true;
  bool active = false;
};

extern u32 eSkyColorModyfier_ClassID;
extern u32 eVertexColorModyfier_ClassID;
