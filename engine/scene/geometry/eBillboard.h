// Billboards: content that turns toward the camera.
//
// eBillboard is a transform whose rotation every update replaces by the
// observer's billboard rotation: about the z axis only (mode 0, z is up) or
// fully (any other mode). Drawn, it places its content from the camera's view
// (mode 0) or screen-aligned on top of its parent's modelview (full mode).
// The debug key 'R' switches billboarding off (a plain transform then).
//
// Animated billboards are lighter: an eAnimBillboardTarget describes a
// camera-facing quad textured by an image list (".ifl", one material per
// frame), eAnimBillboardProxy nodes place instances of it, and the global
// manager theAnimBillboardMgr registers the targets at begin, uploads their
// frames at compile and empties the per-frame instance records after each
// pass. A target's records hold at most one instance per registered proxy.
//
// Level life:
//   loaded proxies -> begin (each proxy registers once) -> postLoadLevel
//   -> compile (record tables, frames uploaded) -> every frame: proxies
//   append records in pass 1, the external-reference manager calls draw
//   -> purge when the level is freed.
#pragma once
#include "engine/render/eIfl.h"
#include "engine/scene/eTransform.h"

class eBillboard : public eTransform {
 public:
  E_CLASS(eBillboard)

  enum Mode : u8 { kZAxis = 0, kFull = 1 };
  static constexpr int kVersionMode = 87;  // older records carry no mode
  static constexpr float kFullBillboardW = 0.9999f;

  eBillboard() = default;
  explicit eBillboard(const eString& name) { setName(name); }
  eBillboard(eBillboard& source, eCloner& cloner) : eTransform(source, cloner), mode(source.mode) {}

  eObject* clone(eCloner& cloner) override { return new eBillboard(*this, cloner); }
  void serialize(eArchive& ar) override;
  // The local rotation is dropped for the observer's billboard rotation, the
  // children follow; the billboard's own moved flag and box stay as they were.
  void update(eAnimate* anim, float dt, float time, const eSRP* parentSRP, bool parentMoved) override;
  void applyTransformToModelviewStack(eMatrixStack& stack) override;

  u8 getMode() const { return mode; }
  void setMode(u8 m) { mode = m; }

 private:
  u8 mode = kZAxis;
};

extern u32 eBillboard_ClassID;

// A camera-facing quad animated by an image list.
class eAnimBillboardTarget : public eRefCounter {
 public:
  E_CLASS(eAnimBillboardTarget)

  // One drawn instance: the quad's centre in eye space and the modelview scale.
  struct Record {
    float x, y, z, scale;
  };

  eAnimBillboardTarget() = default;
  // Transparency mode, image list name, centre, extent a, extent b.
  void serialize(eArchive& ar) override;

  // The bound radius of an instance.
  float radius() const;
  // Appends an instance record unless the table is full; false then.
  bool addRecord(const Record& r);
  const Record* getRecords() const { return records.table(); }
  int numRecords() const { return frameRecords; }
  int getTableSize() const { return records.length(); }

  float extentA = 0.0f, extentB = 0.0f;
  ePoint3 centre{0, 0, 0};
  int registeredProxies = 0;  // one per registration
  eIfl frames;                // the frame materials, uploaded at compile
  eString iflName;
  u8 transpMode = eMaterial::TM_BLEND;  // TM_OPAQUE: the manager's first list, any other the second
  bool registered = false;

 private:
  friend class eAnimBillboardMgr;
  eArray<Record> records;  // one per registered proxy, made at compile
  int frameRecords = 0;    // records written since the last reset
};

extern u32 eAnimBillboardTarget_ClassID;

// One instance of an animated billboard, drawn in pass 1 only.
class eAnimBillboardProxy : public eNode {
 public:
  E_CLASS(eAnimBillboardProxy)

  enum : u32 { kRegistered = 0x200 };  // node flag: begin has registered the proxy
  static int _InstanceCount;

  eAnimBillboardProxy();
  explicit eAnimBillboardProxy(eAnimBillboardTarget* target);
  // The same target; registers anew at its begin.
  eAnimBillboardProxy(eAnimBillboardProxy& source, eCloner& cloner);
  ~eAnimBillboardProxy() override;

  eObject* clone(eCloner& cloner) override { return new eAnimBillboardProxy(*this, cloner); }
  // The node record, then the target (a reference of another class is refused).
  void serialize(eArchive& ar) override;
  // Registers with the manager, once.
  void begin() override;
  // The target's centre, radius sqrt(a² + b²); empty without a target.
  void recomputeSphBound() override;
  // Appends one instance record to the target.
  void innerDraw(eDrawContext* dc) override;

  eAnimBillboardTarget* getTarget() const { return target; }

 private:
  eRef<eAnimBillboardTarget> target;  // the proxy keeps its target alive
};

extern u32 eAnimBillboardProxy_ClassID;

class eAnimBillboardMgr {
 public:
  // The first registration of a target lists it (by its transparency mode);
  // every one counts.
  void registerProxy(eAnimBillboardTarget* target);
  // Record tables sized to the registered proxies; frames uploaded.
  void compile();
  // After the pass drawn with dc: the records of that pass's list start over.
  void draw(eDrawContext* dc);
  // Releases every target.
  void purge();
  // With any animated-billboard proxy alive, makes sure the current scene
  // has the external-reference manager, whose drawing calls draw.
  void postLoadLevel();

  const eArray<eRef<eAnimBillboardTarget>>& getList(int i) const { return lists[i]; }

 private:
  eArray<eRef<eAnimBillboardTarget>> lists[2];  // opaque targets, then the others
};

extern eAnimBillboardMgr theAnimBillboardMgr;
