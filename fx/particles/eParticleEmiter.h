// eParticleEmiter: the scene node behind every particle effect. A group
// whose children are particle sets, placed under a transform that carries it
// through the world. It owns the effect's timeline (eGlobalCtrl), decides
// where, when and in which directions particles are born, and starts,
// pauses, finishes and restarts its sets. The shapes differ only in where a
// particle is born: ePointEmiter (a point), eLineEmiter (a segment),
// ePlaneEmiter (a rectangle), eSphereEmiter (a sphere's surface).
//
// Time: a looping effect advances while it is drawn (innerDraw), so a culled
// or hidden one stands still; a one-shot advances in update whether drawn or
// not, runs one period and then disables itself (and a proxy parent holding
// it alone). Steps are clamped to 0.001 .. 1 frame, the first after a
// restart is 0.5 frame. A one-shot read from an archive waits paused for
// "play", "startEmit" or restartThenPlay.
//
// Script messages: "play", "restartThenPlay", "finishEmit", "startEmit",
// "kill", "stopEmit", "setMasterBlend" (a float held to 0 .. 1).
//
//   eParticleEmiter* fx = ...;        // from "particle/<name>.ar"
//   fx->restartThenPlay();            // a one-shot from where it stands now
//   fx->setExtraLinkedXfromAndActor(hand, hero, {0, 0, 10});
#pragma once
#include "engine/scene/eGroup.h"
#include "foundation/eQuat.h"
#include "foundation/eString.h"
#include "fx/particles/eParticleCtrl.h"

class Actor;
class eDrawContext;
class eParticleSet;
class eSndEmiter;
class eTransform;

class eParticleEmiter : public eGroup {
 public:
  E_CLASS(eParticleEmiter)
  E_HANDLER()

  static int _InstanceCount;
  static constexpr int kVersionPaused = 71;      // records hold paused
  static constexpr int kVersionSound = 105;      // records hold the sound fields
  static constexpr int kVersionLocalSpace = 148; // records hold localSpace
  static constexpr u32 kBlockedFlags = kEnabled | kEnabledAtBegin;
  static constexpr int kGizmoKey = 63;

  eParticleEmiter();
  eParticleEmiter(eParticleEmiter& source, eCloner& cloner);
  ~eParticleEmiter() override;

  // The group, the timeline and the emission state (gates: paused 71, sound
  // 105, localSpace 148). A one-shot is left paused by default; without
  // keepSoundNodes or a sound emitter, a child sound emitter is detached.
  void serialize(eArchive& ar) override;
  void update(eAnimate* anim, float dt, float time, const eSRP* parentSRP, bool parentMoved) override;
  void innerDraw(eDrawContext* dc) override;
  void begin() override;
  void restart(eAnimate* anim) override;

  virtual eGlobalCtrl* getGlobalCtrl() { return &globalCtrl; }
  virtual void createParticle(eParticle& p, float time, float fraction) = 0;
  virtual void setSpreadX(float s) { spreadX = s; }
  virtual void setSpreadY(float s) { spreadY = s; }
  virtual float getSpreadX() { return spreadX; }
  virtual float getSpreadY() { return spreadY; }
  virtual bool isPaused() { return paused; }
  // Unpausing enables the node (and a parent it blocks); pausing changes no flag.
  virtual void setPaused(bool b);
  virtual void setPausedDefault(bool b) { pausedByDefault = b; }
  virtual bool isPausedByDefault() { return pausedByDefault; }
  virtual void calculateDegradation(const ePoint3& point, float scale);
  // The box's centre, radius to its maximum corner; an empty box: radius −1.
  virtual void setBoxBound(const eBox3& box);

  void restartThenPlay();
  void startEmit();
  void finishEmit();
  // The pre-warm of a looping set: up to 225 updates of 2 frames.
  void fakeUpdate(eParticleSet* set);
  void calculateUpdate(float time, eTransform* parent);
  // The parent holds this emitter alone and is a proxy or named "$pmt".
  bool canBlockParent() const;
  bool canBeAlphaCulledWhenCloser() const { return false; }
  // From the next update the emission point follows transform (offset in its
  // space) and the emission finishes once transform or actor is hidden. Both
  // must outlive the link; null for either is refused.
  void setExtraLinkedXfromAndActor(eTransform* transform, Actor* actor, const ePoint3& offset);

  float lastTime = -1.0f;
  float step = 0.0f;
  float spreadX = 0.0f, spreadY = 0.0f;
  ePoint3 position{0, 0, 0}, previousPosition{0, 0, 0};
  eGlobalCtrl globalCtrl;
  eQuat rotation{0, 0, 0, 1};
  float scale = 1.0f;
  bool pausedByDefault = false;
  bool paused = false;
  s32 degradationStep = 0;
  float degradation = 0.0f;
  float degradationStart = 32000.0f, degradationEnd = 16000.0f;
  s32 updateCounter = 0;
  bool updated = false;
  eString soundName;
  eRef<eSndEmiter> soundEmitter;
  bool keepSoundNodes = false;
  bool outOfMainScene = false;
  eTransform* linkedTransform = nullptr;  // not counted
  Actor* linkedActor = nullptr;           // not counted
  ePoint3 linkedOffset{0, 0, 0};
  bool localSpace = false;
  bool reservedFlag = false;

 protected:
  // A new particle's unit direction: within spreadX of the z axis, at up to
  // spreadY around it, rotated by the emission rotation (two draws).
  ePoint3 spreadDirection() const;
  // The debug gizmo, drawn after the sets while key 63 is toggled.
  virtual void drawGizmo() {}
  void drawWithGizmo(eDrawContext* dc);

 private:
  // The emission frame of an update; false when the emitter has none.
  void placeFrame(eTransform* parent, bool linked);
  // Steps 5 and 6 of an update: the timeline advanced by dt, the parameters.
  void advance(float dt);
  // The node (and a parent it blocks) loses the given flags.
  void block(u32 flags);
  // Children of exactly eParticleSet.
  template <class F>
  void forEachExactSet(F f);
  template <class F>
  void forEachSet(F f);
};

class ePointEmiter : public eParticleEmiter {
 public:
  E_CLASS(ePointEmiter)
  ePointEmiter() { spreadX = 5.0f, spreadY = 360.0f; }
  ePointEmiter(ePointEmiter& source, eCloner& cloner) : eParticleEmiter(source, cloner) {}
  eObject* clone(eCloner& cloner) override { return new ePointEmiter(*this, cloner); }
  void innerDraw(eDrawContext* dc) override { drawWithGizmo(dc); }
  // Between the previous and the current emission point by fraction.
  void createParticle(eParticle& p, float time, float fraction) override;

 protected:
  void drawGizmo() override;
};

class eLineEmiter : public eParticleEmiter {
 public:
  E_CLASS(eLineEmiter)
  eLineEmiter() { spreadX = 30.0f, spreadY = 360.0f; }
  // The segment's ends start at 0 until the next restart or drawing.
  eLineEmiter(eLineEmiter& source, eCloner& cloner) : eParticleEmiter(source, cloner), length(source.length) {}
  eObject* clone(eCloner& cloner) override { return new eLineEmiter(*this, cloner); }
  void serialize(eArchive& ar) override;
  void restart(eAnimate* anim) override;
  // The ends follow the emission rotation and scale, then the sets are drawn.
  void innerDraw(eDrawContext* dc) override;
  void createParticle(eParticle& p, float time, float fraction) override;
  void setLength(float l) { length = l; }
  float getLength() const { return length; }

  float length = 128.0f;
  ePoint3 endA{0, 0, 0}, endB{0, 0, 0};

 protected:
  void drawGizmo() override;
};

class ePlaneEmiter : public eParticleEmiter {
 public:
  E_CLASS(ePlaneEmiter)
  ePlaneEmiter() = default;
  ePlaneEmiter(ePlaneEmiter& source, eCloner& cloner)
      : eParticleEmiter(source, cloner), width(source.width), height(source.height) {}
  eObject* clone(eCloner& cloner) override { return new ePlaneEmiter(*this, cloner); }
  void serialize(eArchive& ar) override;
  void innerDraw(eDrawContext* dc) override { drawWithGizmo(dc); }
  void createParticle(eParticle& p, float time, float fraction) override;
  void setWidth(float w) { width = w; }
  float getWidth() const { return width; }
  void setHeight(float h) { height = h; }
  float getHeight() const { return height; }

  float width = 256.0f, height = 256.0f;

 protected:
  void drawGizmo() override;
};

class eSphereEmiter : public eParticleEmiter {
 public:
  E_CLASS(eSphereEmiter)
  eSphereEmiter() = default;
  eSphereEmiter(eSphereEmiter& source, eCloner& cloner)
      : eParticleEmiter(source, cloner), radius(source.radius), inside(source.inside) {}
  eObject* clone(eCloner& cloner) override { return new eSphereEmiter(*this, cloner); }
  void serialize(eArchive& ar) override;
  void innerDraw(eDrawContext* dc) override { drawWithGizmo(dc); }
  // On the sphere's surface; inward when inside, not rotated.
  void createParticle(eParticle& p, float time, float fraction) override;
  void setRadius(float r) { radius = r; }
  float getRadius() const { return radius; }
  void setIsInside(bool b) { inside = b; }
  bool getIsInside() const { return inside; }

  float radius = 256.0f;
  bool inside = true;

 protected:
  void drawGizmo() override;
};

extern u32 eParticleEmiter_ClassID, ePointEmiter_ClassID, eLineEmiter_ClassID, ePlaneEmiter_ClassID,
    eSphereEmiter_ClassID;
