// pushKit: a pushable crate and a hero that can push it, on the kit level.
//
//   levelKit::Level level;
//   pushKit::Pusher hero(level.scene, levelKit::at(levelKit::kFlat, -160, 0));   // player 0
//   pushKit::Crate crate(level.scene, levelKit::at(levelKit::kFlat, 0, 0), [](heroKit::Gadgets& g) {
//     g.set("numHandles", 2);
//   });
//   hero.face({1, 0, 0});                  // world and local rotation
//   hero.history()->motionV = {1, 0, 0};   // walking towards the crate
//   if (hero.physics()->acceptPushable(crate.pushable)) hero.physics()->sendv(hero.physics(), "link");
//
// The Pusher declares history, pad, the power-up manager "powerUps" and the
// push physics "physics" (in that order: the physics registers with the
// manager at begin) and is the game's player 0 while it lives, so crates
// made after it find its manager. A Crate's actor runs a script whose root
// state declares the ePushableObject "pushable"; its broadphase box spans
// kCrateBoxHalf around its origin.
#pragma once
#include <functional>

#include "game/hero/eHistory.h"
#include "game/hero/ePadGadget.h"
#include "game/powerups/ePowerUpManager.h"
#include "game/physics/ePushPhysics.h"
#include "game/physics/ePushableObject.h"
#include "game/hero/tests/heroKit.h"

namespace pushKit {

inline const ePoint3 kCrateBoxHalf{250, 250, 400};

struct Crate {
  Crate(eScene* scene, const ePoint3& at, const std::function<void(heroKit::Gadgets&)>& tune = {},
        const eQuat& rotation = eQuat(0, 0, 0, 1), eGroup* parent = nullptr);
  const ePoint3& position() const { return actor->getWorldSRP().position; }

  eRef<Actor> actor;
  ePushableObject* pushable = nullptr;
};

class Pusher : public heroKit::Hero {
 public:
  Pusher(eScene* scene, const ePoint3& at, const std::function<void(heroKit::Gadgets&)>& tune = {});
  ~Pusher();

  ePushPhysics* physics() { return gadget<ePushPhysics>(); }
  eHistory* history() { return gadget<eHistory>(); }
  ePadGadget* pad() { return gadget<ePadGadget>(); }
  ePowerUpManager* manager() { return gadget<ePowerUpManager>(); }
  // Local and world transforms facing along the horizontal direction u.
  void face(const ePoint3& u);
  // Local and world position.
  void place(const ePoint3& p);
  // Accepts and links the crate, as the pushing state's script does.
  bool grab(Crate& crate);
  // One pad response of the physics with the pad's left stick (the input's
  // with y negated: (0, -1) moves +X, (1, 0) -Y) and the frame's start
  // transform the actor's local one: the movement.
  ePoint3 respond(float stickX, float stickY);
};

}  // namespace pushKit
