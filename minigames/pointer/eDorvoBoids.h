// eDorvoBoids: the flock of the surround game, an eBoids whose boids belong
// to numSpecies species. Species s is cloned from the actor script
// boidPrefix + (s + 1) + ".def" ("strzalka1.def" ... by default), each
// numBoidsForced / numSpecies times (the remainder is not made), so the
// boids of species s are the indices s*k .. s*k + k - 1. Boid i is the
// flock's record i, the owner's i-th child actor; the owner should hold no
// other child actors, or the records shift.
//
// Besides flocking it lets the surround game show, hide and hold single
// boids, read their screen positions, spread the shown ones on a half circle
// of radius 7000 in the owner's space (so the owner's place, turn and scale
// carry it; random order, all facing the centre), and merge a boid into
// another: the merging boid glides to where its target stood when the merge
// began, vanishes, and the target flocks again; when the last running merge
// ends, getMsg answers true once. Like the base's, the boids keep out of the
// owner's transform (their local transform is their world transform), so
// both placements write world positions.
//
//   actor Flock { gadget eDorvoBoids flock(numSpecies = 3 numBoidsForced = 6 boidPrefix = "scripts/arrow") }
//   flock->resetBoids(); flock->showBoid(0); flock->showBoid(2); flock->spread();
//   flock->removeBoid(2, 0);   // then lerpBoidPos(2, dt) every frame
//
// Boid indices are the caller's to keep within 0 .. getNumBoids() - 1.
// numSpecies below 1 stops the program at begin.
#pragma once
#include "ai/world/eBoids.h"
#include "foundation/eArray.h"
#include "foundation/ePoint.h"

class eDorvoBoids : public eBoids {
 public:
  E_CLASS(eDorvoBoids)
  E_HANDLER()

  static constexpr float kSpreadRadius = 7000.0f;
  static constexpr float kMergeRate = 0.017f;  // merge progress per frame
  static constexpr float kMergeNear = 5.0f;    // a merge ends this near its target

  struct BoidInfo {
    int species = 0;
    bool removing = false;
    float lerpT = 0.0f;
    ePoint3 targetPos{0.0f, 0.0f, 0.0f};
    int targetIdx = -1;
  };

  eDorvoBoids();
  ~eDorvoBoids() override;

  void begin(Actor* actor, State* state) override;
  void restart() override;
  void cloneBoids() override;

  int getNumBoids() const { return boids.length(); }
  int getNumSpecies() const { return numSpecies; }
  int getBoidSpecies(int i) const { return boidInfo[i].species; }
  Actor* getBoidActor(int i) const;
  void holdBoid(int i) { boids[i].held = true; }
  void unholdBoid(int i) { boids[i].held = false; }
  void hideBoid(int i);
  void showBoid(int i);
  bool isBoidStopped(int i) const { return boids[i].held; }
  bool isBoidVisible(int i) const;
  bool isRemovingBoid(int i) const { return boidInfo[i].removing; }
  void removeBoid(int i, int target);
  void lerpBoidPos(int i, float dt);
  bool removingCompleted() const;
  bool getMsg();
  int getLastSurroundedIdx() const { return lastSurroundedIdx; }
  // Every boid hidden, held, at boidsScale, not merging; no message pending.
  void resetBoids();
  // One position of the ORTHO_W x ORTHO_H frame per boid with an actor;
  // one off screen is clamped to the frame ("conversion error!").
  void enumPositions(eArray<ePoint2>& out) const;
  void spread();

  int numSpecies = 3;
  int numBoidsForced = 8;
  eString boidPrefix;
  bool surroundedMsg = false;
  eArray<BoidInfo> boidInfo;
  eArray<eRef<Actor>> speciesTemplates;
  int lastSurroundedIdx = -1;
};

extern u32 eDorvoBoids_ClassID;
