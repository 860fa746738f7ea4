// Collision gadgets: the shapes that scripts give their actors. A sphere or
// an upright cylinder sits on a bone (a node of the actor's subtree named by
// "bone", by default "Kolizja", else the actor itself) plus an offset; a mesh
// gadget stands for one of the actor's triangle meshes. While its declaring
// state is active and it is enabled, the hero's movement and attack queries
// test the hero against it and report contacts (setIsHeroCollision); the
// gadget turns them into events for its actor, one update later:
//
//   frame 1  contact (normal)   -> "heroTouch"
//   frame 2  contact (normal)   -> nothing
//   frame 3  contact (attack)   -> "heroTouch" again (another kind)
//   frame 4  no contact         -> "heroUntouch"
//
// "heroResponse" makes the shape solid for the hero (and visible to every
// actor's queries through Actor::isectCollisions); "isectAlways" runs the
// gadget's own world query (isectAll) every update. eTurnCollisionOff and
// eSetCollisionFlags switch collision off below an actor or set its
// no-collision flags.
//
//   state Guard {
//     eCollisionCylinder body { r = 40; h = 180; heroResponse = true; }
//     when body.heroTouch { body.hitHero(5); }
//   }
#pragma once
#include "engine/scene/collision/eIsectAction.h"
#include "foundation/natives/Gadget.h"

class eCollision : public Gadget {
 public:
  E_CLASS(eCollision)
  E_HANDLER()
  // Contact kinds, as bits of the touch masks.
  static constexpr u8 kNormalContact = 1;
  static constexpr u8 kAttackContact = 2;

  void begin(Actor* actor, State* state) override;
  void enter(State* entered) override;
  void leave(State* left) override;
  // Contacts become events; with "isectAlways" the world query runs.
  void update(eAnimate* player) override;
  void restart() override;
  bool getStatus(const eString& status, eObject* param) override;
  bool isReplicable() const override { return false; }

  virtual void draw() {}
  // The shape's centre in world space; the base: the actor's position.
  virtual ePoint3 getWorldPos();
  // Hands the shape to the query's checker of its kind (the query's result).
  virtual int isect(eIsectAction& query) = 0;
  // The gadget's own query over its actor's broadphase neighbours.
  virtual void isectAll() = 0;

  // The hero's queries report a contact of kind bits.
  void setIsHeroCollision(u8 bits, Actor* who) {
    touchNow |= bits;
    hero = who;
  }
  bool isActive() const { return inState && enabled; }
  // The recorded hero (else the game's) gets "death_type" 0, the point of
  // the hit and "decrease_energy" with the damage truncated.
  void hitHero(float damage);

  u8 inState = 0;
  u8 enabled = 1;
  u8 touchNow = 0;
  u8 touchBefore = 0;
  bool heroResponse = false;
  bool canStandOn = false;
  bool isectAlways = false;
  State* declaringState = nullptr;
  Actor* hero = nullptr;  // not counted: the reporting hero

 protected:
  // Fatal with what when the actor has no broadphase box.
  void needALBox(const char* what);
};

// A sphere or a cylinder on a bone.
class eCollisionPrimitive : public eCollision {
 public:
  E_CLASS(eCollisionPrimitive)
  E_HANDLER()
  void begin(Actor* actor, State* state) override;
  bool getStatus(const eString& status, eObject* param) override;
  // The bone's world position plus the offset (scaled with the bone when
  // "useScaling", turned with it when "offsetInLocal").
  ePoint3 getWorldPos() override;
  // A length of the shape, scaled with the bone when "useScaling".
  float scaled(float length);

  eNode* bone = nullptr;  // not counted
  float offsetX = 0.0f;
  float offsetY = 0.0f;
  float offsetZ = 0.0f;
  bool offsetInLocal = false;
  bool useScaling = false;
  bool anyWorldCollision = false;  // of the last isectAll
};

class eCollisionSphere : public eCollisionPrimitive {
 public:
  E_CLASS(eCollisionSphere)
  E_HANDLER()
  int isect(eIsectAction& query) override { return query.isectSphereChecker(this); }
  // A sphere query that also tests other actors' gadgets without "heroResponse".
  void isectAll() override;
  float getRadius() { return scaled(r); }

  float r = 10.0f;
};

class eCollisionCylinder : public eCollisionPrimitive {
 public:
  E_CLASS(eCollisionCylinder)
  E_HANDLER()
  int isect(eIsectAction& query) override { return query.isectCylinderChecker(this); }
  // A cylinder query; other actors' gadgets count only with "heroResponse".
  void isectAll() override;
  float getRadius() { return scaled(r); }
  float getHeight() { return scaled(h); }

  float r = 10.0f;
  float h = 10.0f;
};

// One of the actor's triangle meshes: ordinary queries skip it and test it
// through this gadget.
class eCollisionMesh : public eCollision {
 public:
  E_CLASS(eCollisionMesh)
  E_HANDLER()
  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  void restart() override;
  int isect(eIsectAction& query) override;
  void isectAll() override {}

  eTriMesh* mesh = nullptr;  // not counted
};

// Switches collision off in the actor's subtree, the actor itself excepted.
class eTurnCollisionOff : public Gadget {
 public:
  E_CLASS(eTurnCollisionOff)
  void begin(Actor* actor, State* state) override;
};

// Gives the actor the no-collision flags "flags" (NO_HERO, NO_CAMERA...).
class eSetCollisionFlags : public Gadget {
 public:
  E_CLASS(eSetCollisionFlags)
  E_HANDLER()
  void begin(Actor* actor, State* state) override;

  int flags = 0;
};

extern u32 eCollision_ClassID, eCollisionPrimitive_ClassID, eCollisionSphere_ClassID, eCollisionCylinder_ClassID,
    eCollisionMesh_ClassID, eTurnCollisionOff_ClassID, eSetCollisionFlags_ClassID;
