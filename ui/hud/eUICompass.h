// eUICompass: a round compass on the HUD. A dial that turns with the
// camera's heading, a needle that follows it more slowly, a frame and a
// glass over them, and a marker for each registered target node placed on
// the dial where the target lies relative to the hero, clamped to the rim
// (radarRadius world units reach the rim, radarSize / 2 - 16 from the
// centre). Pictures are named below "menu\UserInterface\"; an empty name
// leaves that part out and the compass still tracks targets.
//
// The compass holds each target by counted reference, so a node released
// elsewhere while registered stays valid until it is unregistered. A node
// registered twice has two markers; unregistering it removes one.
//
//   compass->registerTransform(door);      // scripts: registerTransform(door)
//   compass->track(yaw, heroPos);          // what update does each frame
#pragma once
#include "ui/hud/eUIItemBase.h"

class eUICompass : public eUIItemBase {
 public:
  E_CLASS(eUICompass)
  E_HANDLER()
  eUICompass();
  ~eUICompass() override;

  void begin(Actor* actor, State* state) override;
  void update(eAnimate* player) override;
  void registerTransform(eNode* target);
  void unregisterTransform(eNode* target);
  Cell* registerTransformT(Cell* top);
  Cell* unregisterTransformT(Cell* top);
  // Dial, needle and markers for the observer's yaw (degrees) and the hero's
  // world position.
  void track(float yaw, const ePoint3& hero);

  struct Target {
    eRef<eTriMesh> marker;
    eRef<eTransform> at;  // "compassTarget"
    eRef<eNode> node;
  };
  eArray<Target> targets;
  eRef<eTriMesh> backgroundMesh, scaleMesh, glassMesh, pointerMesh, frameMesh;
  eRef<eTransform> root, scaleNode, pointerNode;
  eString filenameBackground, filenameScale, filenameGlass, filenamePointer, filenameFrame, filenameTarget;
  float bmpWidth = 64.0f, bmpHeight = 64.0f;
  float tgtWidth = 16.0f, tgtHeight = 16.0f;
  float radarRadius = 1000.0f;
  float radarSize = 128.0f;
};

extern u32 eUICompass_ClassID;
