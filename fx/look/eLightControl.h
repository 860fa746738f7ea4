// eLightControl: a level's day and night. It takes over the multiplier
// curves (the lights' visibility controllers) of up to six named lights and drives all of them from one daytime
// clock t (frames on the curves' time axis):
//   "-day"                    t = sourcePeriod / 2 (midday, frozen)
//   developer key 'y' on      t = the current scene's clock
//   otherwise                 t = sourcePeriod x (0.5 + 30 x play seconds / targetPeriod)
// so a level starts at the middle of the curves and moves one sourcePeriod
// per targetPeriod frames of play (defaults: 500 to 1500 over 300 s).
// Every update each light's ambient and diffuse colour is its colour at begin
// times its curve at t, the actor's animation follows t, and the renderer's
// grass colour (ground ambient + master ambient) and fog factor (master
// multiplier / its value at time 0) are published.
//
// The master ambient light's curve must be an eLeafCtrl<eFloatKey> starting
// negative; anything else stops the level at begin.
#pragma once
#include "engine/render/eLight.h"
#include "foundation/natives/Gadget.h"

// What reads the time of day (the sky, the scripts).
namespace host {
struct OptionTable;
}
class eDaytime {
 public:
  // 0 at the curve's start, 1 where the master curve crosses 0; 1 without one.
  virtual float getDaytimeValue() = 0;
  // The master curve's slope at t per normalised key segment; 0 without one.
  virtual float getDaytimeDerivative() = 0;

 protected:
  ~eDaytime() = default;
};

class eLightControl : public Gadget, public eDaytime {
 public:
  E_CLASS(eLightControl)
  // The command-line options the class claims.
  static const host::OptionTable& optionTable();
  E_HANDLER()

  static bool _ForceDay;  // "-day"
  static constexpr int kLights = 6;
  enum { kMasterAmbient, kGroundAmbient, kMasterProxyDiffuse, kSecondaryProxyDiffuse, kSkyAmbient1, kSkyAmbient2 };

  struct LightRecord {
    ePoint4 baseAmbient{0, 0, 0, 0};
    ePoint4 baseDiffuse{0, 0, 0, 0};
    eRef<eCtrl<float>> curve;
    eLight* light = nullptr;
    eString name;
    float multiplier = 0.0f;
  };

  eLightControl() = default;
  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  void update(eAnimate* anim) override;
  float getDaytimeValue() override;
  float getDaytimeDerivative() override;
  // The daytime clock now.
  float clock() const;
  // Lists the scene's lights that still animate their multiplier.
  static void CheckAnimatedMultipliers(eNode* root);

  eLight* treesAddLight = nullptr;
  eString treesLightAddName;
  float treesAddBaseMultiplier = 0.0f;
  eLight* treesMulLight = nullptr;
  eString treesLightMulName;
  float fogColorNightR = 0.0f, fogColorNightG = 0.0f, fogColorNightB = 0.0f;  // accepted, not drawn
  float initialMultiplier = 0.0f;
  float targetPeriod = 9000.0f;
  float sourcePeriod = 1000.0f;
  LightRecord lights[kLights];
  bool verbose = false;

 private:
  eLight* findLight(const eString& name, const char* label);
};

// The derivative of a float key curve's Hermite interpolation at t with
// respect to the segment parameter, its out-of-range modes applied.
float hermiteDerivative(const eCtrl<float>* curve, float t);

extern u32 eLightControl_ClassID;
