// eEnvironment: a group that scopes lighting and fog to its subtree. While its
// children are drawn, the lights it lists are loaded into GX light slots and
// enabled, and its fog (eFogEnv) replaces the current fog; both are taken back
// once the subtree is drawn. Environments nest: inner ones add their lights to
// the outer ones'.
//
// Slot policy: infinity lights (directional, ambient) take slots 0, 1, 2
// upwards; lights with range (omni) take slots 7, 6, 5 ... downwards; the two
// never meet. A light that finds no slot is refused (a one-time console
// warning) and the drawing goes on. Taking lights back undoes exactly what was
// applied: after the outermost environment the counters are back at 0 and 7
// and every bit a light set in _LightMask is cleared again.
//
// The fog flag (node flag 0x1000) says that the environment has a fog: it
// gates both the fog's record and its use when drawing (a set flag with no fog
// switches fog off for the subtree).
//
//   eRef<eEnvironment> env = new eEnvironment("global_env");
//   scene->attachChild(env, -1);
//   env->lights.add(sun);                    // any eLight in the tree
//   env->setFog(new eFogEnv);                // sets the fog flag too
//   level->attachTo(env, -1);                // drawn lit and fogged
#pragma once
#include "engine/render/eLight.h"
#include "engine/scene/eGroup.h"
#include "foundation/eArray.h"
#include "foundation/ePoint.h"
#include "foundation/eRef.h"

// A linear fog between two eye-space depths.
class eFogEnv : public eRefCounter {
 public:
  E_CLASS(eFogEnv)

  static constexpr int kVersionStrength = 119;  // records carry the strength

  // Colour, start, end, then (version 119 on) the strength, clamped to 0 … 1
  // on loading; older records load strength 1.
  void serialize(eArchive& ar) override;

  ePoint3 color{1.0f, 0.0f, 1.0f};  // 0 … 1 each
  float start = -1.0f;
  float end = -1.0f;
  float strength = 1.0f;  // stored; the draw context does not read it
};

class eEnvironment : public eGroup {
 public:
  E_CLASS(eEnvironment)
  E_HANDLER()

  enum : u32 { kHasFog = 0x1000 };               // node flag
  static constexpr int kVersionFogRef = 120;      // older records hold the fog inline
  static constexpr int kMaxInfinityLights = 3;    // slots 0 … 2

  static int _InstanceCount;
  // The next free slot for a light with range (counts down from 7).
  static int _OmniLightIndex;
  // The slots the applied infinity lights hold (bit i: slot i); the draw
  // context switches these on and off with the lit state of materials.
  static u8 infinitySlots;
  // The two console warnings print once per run; tests re-arm them.
  static bool warnInfinity, warnRange;

  eEnvironment() : eEnvironment("UntitledEnvironment") {}
  explicit eEnvironment(const eString& name);
  // Lights through the cloner, the emissive colour; the copy has no fog
  // (whatever its fog flag says).
  eEnvironment(eEnvironment& source, eCloner& cloner);
  ~eEnvironment() override;

  eObject* clone(eCloner& cloner) override { return new eEnvironment(*this, cloner); }
  // The group, the lights, the emissive colour, then with the fog flag the
  // fog: inline before version 120, a reference from then on.
  void serialize(eArchive& ar) override;
  void dump(std::ostream& os, int indent) override;
  void innerDraw(eDrawContext* dc) override;

  bool hasFog() const { return hasFlags(kHasFog); }
  // The fog and the fog flag (null clears the flag).
  void setFog(eFogEnv* f) {
    fog = f;
    setFlags(kHasFog, f != nullptr);
  }

  eArray<eRef<eLight>> lights;       // in the order slots are given
  ePoint4 emissive{0, 0, 0, 1};      // set by script, stored; drawing does not read it
  eRef<eFogEnv> fog;
};

extern u32 eEnvironment_ClassID, eFogEnv_ClassID;

// Light counters shared with the draw context's material-state changes.
extern int _numActiveA3DLights;  // infinity lights counted, refused ones included
extern u8 _LightMask;            // GX lights enabled on the lit colour channels

// The slot the next light takes, counting it in the two counters; -1 when it
// is refused. Infinity lights count even when refused; a refused light with
// range changes nothing.
struct eLightSlots {
  int numInfinity;  // as _numActiveA3DLights
  int omniIndex;    // as eEnvironment::_OmniLightIndex
  int take(bool infinity);
};

// Add or remove one light bit of the lit channels (sent only when it changes).
void GXEnableLight(u8 bit);
void GXDisableLight(u8 bit);

// The current scene's direct child environment named "global_env", else the
// current scene (which must exist).
eGroup* findGlobalEnvIfPresentOrGetScene();
