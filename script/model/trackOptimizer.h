// trackOptimizer: a load-time pass over the animated actors of a level.
// Actors register while their Anim gadget begins (a non-empty prefix) and are
// grouped by their script's "mesh" property, compared without letter case.
// Once the scene has begun, processAllActors checks that the actors of each
// group carry the same tracks, then:
//   - tracks no state of any actor of the group plays lose their name and
//     their controllers (track 0 always stays);
//   - meshes the actor's Anim gadget does not accept and no node reference
//     names are detached;
//   - blending multi-controllers whose used tracks are all constant become a
//     static value, those whose used tracks are all equal that one controller.
// It prints one statistics line. Registrations are dropped when the level is
// freed (dropAll, run by the model manager's purge), so the pass never
// reaches an actor that no longer exists.
//
//   trackOptimizer::registerActorToOptimize(actor);   // from Anim::begin
//   trackOptimizer::processAllActors();               // after the scene began
#pragma once
#include "engine/scene/eTraverseAction.h"
#include "foundation/eSRP.h"
#include "foundation/eString.h"

class Actor;

class trackOptimizer {
 public:
  struct Stat {
    s32 killedCtrls = 0;
    s32 killedNodes = 0;
    s32 removedTracks = 0;
    s32 unpluggedCtrls = 0;
    void add(const Stat& o);
  };

  class Entry : public eRefCounter {
   public:
    explicit Entry(const eString& name) : name(name) {}
    bool match(const eString& other) const;
    void process(const eString& removedName);
    eString name;
    eArray<Actor*> actors;  // not counted
    Stat stat;
  };

  // The action over an actor's subtree: used has one bool per track.
  class Action : public eTraverseAction {
   public:
    Action(const eArray<bool>& used, s32* counter, Actor* actor) : used(used), counter(counter), actor(actor) {}

   protected:
    // 1 (do not descend) for a pivot other than the actor.
    bool foreignPivot(eNode* node) const;
    const eArray<bool>& used;
    s32* counter;
    Actor* actor;
  };
  class KillSomeCtrls : public Action {
   public:
    using Action::Action;
    int action(eNode* node) override;
  };
  class KillSomeNodes : public Action {
   public:
    using Action::Action;
    int action(eNode* node) override;
  };
  class UnplugCtrls : public Action {
   public:
    using Action::Action;
    int action(eNode* node) override;
    // Positions and scales within 0.1, axes within 0.1, angles within one
    // 1/65536 of a turn.
    static bool equals(const eSRP& a, const eSRP& b);
  };

  static void registerActorToOptimize(Actor* actor);
  static void processAllActors();
  // Forgets every registration without processing it.
  static void dropAll() { theEntries.empty(); }

  static eArray<eRef<Entry>> theEntries;
  static Stat theStats;
};
