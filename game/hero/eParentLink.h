// Parent links: one actor (the parent: a mount, a vehicle, anything ridden or
// hung on) carries another (the child, as a rule the hero). The parent holds
// an eHeroParent, the child an eParentListener.
//
// While linked the child's transform follows the parent's link bone every
// update (blended in over 15 frames with lnkInterpEnabled), the child plays
// the parent's animations through a translation table by track name, still
// collects what it sweeps through (checkPowerUps), and the parent passes
// kills, energy loss, immortality, navigation jumps and a few events on to
// it. Unlinking fades the child's pitch and roll out over 15 frames and keeps
// its heading.
//
// A checkpoint commit records whether the child rides this parent; a restart
// then moves the parent to the hero's restart placement and, one update
// later, sends the parent "startRide", whose handler is expected to send
// linkToMe, which then links without interpolation.
//
//   parent script:  state Ride { eHeroParent link { linkBone = "+seat"; } }
//                   when (startRide) { send(link, "linkToMe"); }
//   child script:   state Root { eParentListener parent; when (parent.unlink) { ... } }
//
// What this needs of subsystems built above the game's core (navigation
// points) goes through eParentNaviLink.
#pragma once
#include "engine/scene/eScene.h"
#include "foundation/eArray.h"
#include "foundation/eLinkTable.h"
#include "foundation/eQuat.h"
#include "game/collision/zEzadoVE.h"
#include "foundation/natives/Gadget.h"

class Actor;
class Anim;
class eHistory;
class eTransform;
class eZone;

// Set whole by the subsystems that own the objects; the defaults find nothing
// and do nothing.
struct eParentNaviLink {
  // The world position of the first navigation point (eNaviPoint) in the
  // parent's subtree; the AI package fills it (installAiLinks).
  bool (*findNaviPoint)(eNode* parent, ePoint3& out) = [](eNode*, ePoint3&) { return false; };
};
const eParentNaviLink& parentNaviLink();
void setParentNaviLink(const eParentNaviLink& link);
E_LINK_TABLE(eParentNaviLink, parentNaviLink, setParentNaviLink, E_SLOT(findNaviPoint));

// An animation to play on the child: a track of its player and the four
// play parameters of Anim::playTrack.
struct ParentAnim {
  int track = -1;
  float blend = 0, start = 0, easeIn = 0, easeOut = 0;
};

class eParentListener : public Gadget {
 public:
  E_CLASS(eParentListener)
  E_HANDLER()
  static constexpr float kBlendFrames = 15.0f;

  void begin(Actor* actor, State* state) override;
  bool getStatus(const eString& name, eObject* param) override;
  void enter(State* state) override;
  void update(eAnimate* player) override;
  void restart() override;

  // Linked from now on; the child hears "linkToParent".
  void activate();
  // Unlinked without any event.
  void detach();
  // The saved parent animation plays at the next update (one at most).
  void playParentAnim();

  eTransform* linkNode = nullptr;
  Actor* parent = nullptr;
  bool linked = false;
  Anim* childAnim = nullptr;
  State* lastState = nullptr;
  ParentAnim pending;
  bool ignoreParentAnim = false;
  bool checkPowerUps = false;
  zEzadoVE sweep;
  eHistory* history = nullptr;
  bool sweepNeedsInit = true;
  ParentAnim saved{0, 0, 0, 0, 0};
  bool jumpToNavi = false;
  ePoint3 naviTarget{0, 0, 0};
  Actor* naviNoCollide = nullptr;
  bool pressOtoUseEnabled = false;
  bool steering = true;
  float unlinkBlend = -1.0f;
  eQuat unlinkTilt{0, 0, 0, 1};
  bool linkInterpolation = false;
  ePoint3 linkStartPos{0, 0, 0};
  eQuat linkStartRot{0, 0, 0, 1};
  float linkBlendTime = 0.0f;
  float linkBlendDuration = 0.0f;

 private:
  void followLink(float step);
  void sweepTo(const ePoint3& from, const ePoint3& to);
  void fadeTilt(float step);
};

class eHeroParent : public Gadget, public eCommitable {
 public:
  E_CLASS(eHeroParent)
  E_HANDLER()

  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  bool getStatus(const eString& name, eObject* param) override;
  void enter(State* state) override;
  void update(eAnimate* player) override;
  void restart() override;
  bool isSimulated() override { return true; }
  void commit() override;

  void sendLinkMsgs();
  void detachListener();
  void forceReattach();
  void setDieType(const eString& name);
  // The messages of the script interface; true when the name is one.
  bool act(eMsg* msg);

  eTransform* linkNode = nullptr;
  Actor* child = nullptr;
  eParentListener* listener = nullptr;
  Anim* parentAnim = nullptr;
  eArray<int> translation;  // the child's track for each parent track, -1 none
  bool checkRanges = true;
  eString childName;
  eString linkBone;
  bool checkPowerUps = true;
  bool playAnims = true;
  int dieType = 1;
  bool wasLinked = false;
  bool reattachPending = false;
  bool skipSRPSetupWhenReataching = false;
  ePoint3 outNaviPos{0, 0, 0};
  bool hasOutNavi = false;
  bool isHeroInvisibleForEnemies = false;
  eZone* zone = nullptr;
  bool enableNoCollide = false;
  int expect = -1;
  bool warnIfNoAnims = true;
  bool lnkInterpEnabled = false;
  bool autoLink = false;
  bool childSet = false;  // "#setParentChild" named the child

 private:
  void buildTranslation();
  void setNavi(const ePoint3& target);
};

extern u32 eParentListener_ClassID, eHeroParent_ClassID;
