// Anim: plays an actor's animation tracks by state. Each state of a script
// may name a track (animTrackName, with an optional namespace); entering a
// state plays its track on the actor's animation player, blending from the
// track before with the shift's blend time and eases or with the gadget's
// properties. Every script has one at gadget index 0 ("anim"), declared at
// the root, so it hears every state's entry and alone gets the shift's
// parameters.
//
// Track names are resolved once per actor begin, per actor: a state without
// a name plays its nearest enclosing state's track; with a prefix "a_" the
// name "walk" finds "a_walk", else the shared "com_walk". A state whose track
// is already playing does not replay it, unless "dirty" was sent.
//
//   shift Run(10)        cross-fade over 10 frames
//   shift Run(-11)       start Run at the old track's phase, cross-fade over 10
//   shift Run(-1)        cut at the old track's phase
//   shift Run(10, 25, 50)  ... eased in by 0.5 and out by 1.0
//
// The track's end is reported by the event "finished" (an eFloatMsg whose
// value is the overshoot when latency tracking allows it) and by the statuses
// "isFinished" and "isFinishedN".
#pragma once
#include "engine/scene/eScene.h"
#include "foundation/eMsg.h"
#include "foundation/natives/Gadget.h"
#include "script/runtime/State.h"

namespace host {
struct OptionTable;
}
class Anim : public Gadget {
 public:
  E_CLASS(Anim)
  // The command-line options the class claims.
  static const host::OptionTable& optionTable();
  E_HANDLER()

  static constexpr int kTrackLoopType = -1;  // loopType: keep each track's own

  // "-lac": a missing track warns once and plays track 0 instead of stopping.
  static bool _LightAnimCheck;
  // "-lua": every begin lists the player's tracks and which states use them.
  static bool _ListUnreferencedAnims;

  Anim();
  void begin(Actor* actor, State* state) override;
  void enter(State* entered) override;
  void shift(State* from, ShiftInfo2& info) override;
  void update(eAnimate* player) override;
  void restart() override;
  bool getStatus(const eString& status, eObject* param) override;

  // Plays track on the actor's player: blend 0 cuts, a positive one
  // cross-fades, a negative one -n switches at the old track's phase and
  // cross-fades over n - 1. The same track again only when dirty.
  void playTrack(int track, float blend, float timeOffset, float easeIn, float easeOut);
  // The track a state plays for the actor (-1: none); fatal, or under "-lac"
  // a warning and track 0, when the player lacks it.
  int findTrackIDByState(State* state, Actor* actor);
  // The nearest non-empty track name / namespace of the state and the states
  // enclosing it (empty when none).
  const eString& findAnimTrackName(State* state, const Script* script) const;
  const eString& findAnimNamespace(State* state, const Script* script) const;
  // The track resolved at begin for a state of this actor's script; -1 for none.
  int getTrackID(const State* state) const;
  // The mesh belongs to this actor's prefix, the shared "com_" meshes or the
  // second prefix.
  bool isTriMeshActive(eNode* node) const;
  float getFrame();
  void sendAnimFinished();

  float latency = 0.0f;
  float loops = 1.0f;
  float startFrame = 0.0f;
  float endFrame = -1.0f;
  eFloatMsg finishedMsg{eString("finished"), 0.0f};
  int currentTrack = -1;
  float blendEaseFrom = 0.0f;
  float blendEaseTo = 0.0f;
  float blendTime = 0.0f;
  float shiftBlendTime = 0.0f;
  u8 shiftEaseFrom = 0;
  u8 shiftEaseTo = 0;
  u8 shiftArgCount = 0;
  // The four play parameters the last entered state's track was played with
  // (blend, time offset, ease in, ease out).
  float playedBlend = 0.0f;
  float playedOffset = 0.0f;
  float playedEaseIn = 0.0f;
  float playedEaseOut = 0.0f;
  bool allowLatencyTrackingSingle = false;
  bool allowLatencyTrackingRepeat = false;
  bool finished = false;
  bool useRandomFrame = false;
  bool sendFinishedInLooping = false;
  eString prefix;
  eString altGeoPrefix;
  int loopType = kTrackLoopType;
  bool dirty = false;

  // The state actions of begin, and the node action that hides the meshes
  // of other prefixes.
  class AnimLinker;
  class HideNodes;
  // Marks, in a byte per track of the actor's player, the tracks the visited
  // states play (resolved again, so it serves before the gadget began).
  class MarkRequiredTracks : public StateAction {
   public:
    MarkRequiredTracks(eArray<u8>& marks, Anim* anim, Actor* actor) : marks(marks), anim(anim), actor(actor) {}
    void action(State* s) override;
    eArray<u8>& marks;
    Anim* anim;
    Actor* actor;
  };

 private:
  void listTracks();

  eArray<s16> trackIds;  // by state index of the actor's script
};

// A debug gadget the dump manager attaches to the actors whose animation it
// traces; it writes nothing in this build.
class AnimDumper : public Gadget, public ePostUpdateCallback {
 public:
  E_CLASS(AnimDumper)
  E_HANDLER()

  eString dumperName;
  bool perFrameLog = false;
};

eRef<AnimDumper> factoryAnimDumper();

extern u32 Anim_ClassID, AnimDumper_ClassID;
