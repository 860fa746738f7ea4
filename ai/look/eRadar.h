// eRadar: a radar in a corner of its player's screen with a marker per
// target (a transform of the scene), turned with the player's camera so that
// straight ahead is always up on the radar.
//
// begin builds, inside the actor's HUD group of theUIManager, the radar's
// root "_radarXform" (its origin the radar's centre), the radar quad and
// maxNumTargets slots "_targetXforms" with a marker quad each. Each update
// hides every slot, then for each enabled target in list order shows slot i
// at
//     d = (actor - target) in x and y, clamped to length maxRadarRange,
//     s = (d turned by the inverse of the camera's yaw) / maxRadarRange,
//     slot i at (-s.x k + 2, s.y k, 0) with k = radarSize / 2 - 16,
// so that a target at or beyond the range sits on the rim. The camera is the
// one of the actor's viewport, viewport 0's for an actor without one.
//
//   state hunt { eRadar radar { maxRadarRange = 1500; } }
//   send(radar, "addTarget", duck);  send(radar, "hideRadar");
//
// Targets are not counted: a script removes a target before destroying it.
// At most maxNumTargets targets (one per slot); another one is fatal. end
// takes the radar out of the HUD and empties the slot arrays, so a second
// begin builds them again.
#pragma once
#include "engine/scene/eTransform.h"
#include "foundation/natives/Gadget.h"
#include "script/runtime/eFloatValue.h"

class eTriMesh;

class eRadar : public Gadget {
 public:
  E_CLASS(eRadar)
  E_HANDLER()

  static constexpr const char* kTargetIcon = "menu\\uiMP\\point.tga";

  ~eRadar() override;
  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  void update(eAnimate* anim) override;
  void restart() override { targets.empty(); }

  virtual void setScl(float s);
  void reloadIcon(const eString& name);
  void addTarget(eTransform* t);
  void removeTarget(eTransform* t);
  // The radar's root at the blendable place (corner) plus `centre`.
  void place(float centre);

  eArray<eTransform*> targets;  // not counted
  eRef<eTransform> radarXform;
  eRef<eTriMesh> radarIcon;
  eArray<eRef<eTriMesh>> targetIcons;
  eArray<eRef<eTransform>> targetXforms;
  eFloatValue radarPosX, radarPosY;
  int maxNumTargets = 16;
  float maxRadarRange = 2048.0f;
  float radarSize = 128.0f;
  float targetSize = 16.0f;
  eString radarIconName{"menu\\ui\\radar.tga"};
};

extern u32 eRadar_ClassID;
