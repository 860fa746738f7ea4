// eBoids: a flock (fish, birds, insects) in a box around the actor that
// declares it, the owner. At begin the flock makes its boids (cloneBoids:
// numBoids deep copies of the mesh boidName, less its three-letter
// extension, attached to the owner), then scatters every child actor of the
// owner inside the box and keeps a record per boid. Each update moves every
// boid that is not held: apart from its mates (at most eight within
// boidsNeighbourhood), toward their centre and heading, away from the box's
// walls (without wrap) and from the hero, with the owner's own motion; its
// speed factor follows its turns and stays in [minVelocityFactor,
// maxVelocityFactor]; with wrap it re-enters the box on the opposite side in
// X and Y; its body turns along its path. Without a hero, or with fewer
// than two boids, nothing moves.
//
//   actor Pond { state root { eBoids fish { boidName = "fish.ear"; numBoids = 12;
//     minX = -400; maxX = 400; minY = -400; maxY = 400; minZ = -80; maxZ = 0; } } }
//
// Subclasses make their own boids (override cloneBoids) and may hold a boid
// (its record's `held`): it then keeps its pose but still counts as a mate.
// The box follows the owner only while boidName is set.
//
// The mesh name goes into an inline actor source: a name shorter than four
// characters makes no copies (one warning), and one holding a double quote,
// a backslash or a line break is refused with a warning naming it.
#pragma once
#include "foundation/eRef.h"
#include "foundation/natives/Gadget.h"
#include "script/runtime/Actor.h"

enum eFlockLoadMode : int { kFlockLoadScript = 0, kFlockLoadMesh = 1 };

struct eBoidInfo {
  ePoint3 dir{0, -1, 0};
  float speed = 1.0f;
  bool held = false;
  eRef<Actor> actor;
};

class eBoids : public Gadget {
 public:
  E_CLASS(eBoids)
  E_HANDLER()
  static constexpr int kMaxMates = 8;

  void begin(Actor* actor, State* state) override;
  void enter(State* state) override;
  void update(eAnimate* anim) override;

  virtual void cloneBoids();
  virtual void getNearestMate(int i);
  // The template actor for a name: a script name (mode 0) or a mesh name.
  void loadARFile(eRef<Actor>& out, const eString& name, eFlockLoadMode mode);
  // The inline actor source of a mesh template.
  static eString meshSource(const eString& mesh);
  // Why a mesh name cannot go into the source, or null when it can.
  static const char* refuseMeshName(const eString& mesh);

  eArray<eBoidInfo> boids;
  ePoint3 boxMin{0, 0, 0}, boxMax{0, 0, 0};
  int mates[kMaxMates] = {};
  int numMates = 0;
  float separation = 200.0f;
  float cohesion = 0.9f;
  float alignment = 0.36f;
  float dirInterpolation = 0.1f;
  float boidsNeighbourhood = 512.0f;
  float heroRadius = 256.0f;
  float heroInfluence = 512.0f;
  float heroVelocityInfluence = 32.0f;
  float boundInfluence = 1024.0f;
  float hardTurnSpeedIncrease = 0.04f;
  float easyTurnSpeedDecrease = 0.3f;
  float maxVelocityFactor = 2.0f;
  float minVelocityFactor = 0.5f;
  float velocity = 20.0f;
  float animRateFactor = 1.0f;
  float zDirectionDumper = 0.9f;
  int animUp = 0;
  int animDown = 0;
  float directionUpAlignFactor = 1.0f;
  float directionDownAlignFactor = 1.0f;
  float zDirectionSpeedChange = 1.0f;
  bool run2D = false;
  bool wrap = true;
  float beginBlendRange = 150.0f;
  float minX = 0.0f, minY = 0.0f, minZ = 0.0f;
  float maxX = 0.0f, maxY = 0.0f, maxZ = 0.0f;
  float boidsScale = 1.0f;
  int numBoids = 8;
  eString boidName;
  ePoint3 lastOwnerPos{0, 0, 0};
  bool useXrefProxy = true;

 private:
  void setBox(const ePoint3& owner);
  void moveBoid(int i, const ePoint3& heroPos, const ePoint3& ownerMotion, float dt);
};

extern u32 eBoids_ClassID;
