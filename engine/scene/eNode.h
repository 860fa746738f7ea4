// eNode: the base of everything in a scene tree. A node knows its parent
// group, its name, its flag word, a bounding sphere in its parent's space, an
// optional broadphase box, its no-collision flags, a visibility mask and an
// alpha with an optional animated visibility controller. It draws nothing and
// has no children; eGroup adds them.
//
// The passes over a tree (update, restart, commit, draw, traverse) are the
// virtual operations below; eGroup fixes their order: parent before children,
// children in the order of the group's array.
#pragma once
#include <iosfwd>

#include "engine/anim/eCtrl.h"
#include "engine/scene/collision/eALBox.h"
#include "engine/scene/eKeyToggles.h"
#include "foundation/eCloner.h"
#include "foundation/eLinkTable.h"
#include "foundation/eRef.h"
#include "foundation/eSRP.h"
#include "foundation/eSphere.h"

class eAnimate;
class eDrawContext;
class eGroup;
class eIsectAction;
class eTransform;
class eTraverseAction;

class eNode : public eRefCounter {
 public:
  E_CLASS(eNode)
  E_HANDLER()

  // The node flags.
  enum : u32 {
    kVisible = 0x1,
    kMoved = 0x4,  // world transform moved during the current update
    kEnabled = 0x8,
    kBoxBoundDirty = 0x10,
    kBoxBoundStatic = 0x20,
    kNoVFC = 0x40,  // never frustum-culled
    kSphBoundDirty = 0x80,
    kSphBoundStatic = 0x100,
    kUpdated = 0x400,   // updated by its group
    kNoCommit = 0x800,  // left out by its group's commit
    kInheritTransform = 0x1000,
    kEnabledAtBegin = 0x2000,  // what restart returns kEnabled to
    kDrawAnyPass = 0x800000,   // drawn in pass 1 or 2
    kDrawPass1 = 0x10000000,
    kDrawPass2 = 0x20000000,
    kDrawPass3 = 0x40000000,
    kManualDrawPass = 0x80000000,
    kDrawPasses = 0x70000000,
    kDrawPassField = 0x70800000,
    kDefaultFlags = 0x249D,
  };
  static constexpr u16 kNoCollision = 255;
  static constexpr float kMinVisibleAlpha = 0.00390625f;  // 1/256
  static constexpr float kOpaqueAlpha = 0.999999f;        // 0x3F7FFFEF

  static int _InstanceCount;
  // Dumps list the visibility controllers (options "-edv" / "-ddv").
  static bool _IsDumpVisCtrlEnabled;

  eNode();
  // Appended to parent when one is given.
  eNode(const eString& name, eGroup* parent);
  eNode(eNode& source, eCloner& cloner);
  ~eNode() override;

  // ---- Virtual operations that every scene pass uses ----
  eObject* clone(eCloner& cloner) override;  // a bare node cannot be copied: null
  void serialize(eArchive& ar) override;
  eString toString() const override;
  virtual void compile() {}
  virtual void dump(std::ostream& os, int indent);
  // Evaluates the visibility controller; groups then update their children.
  virtual void update(eAnimate* anim, float dt, float time, const eSRP* parentSRP, bool parentMoved);
  virtual void innerDraw(eDrawContext*) {}
  // Draws with the node's alpha: opaque as it is, translucent through the
  // opacity stack, not at all at alpha 0 or below.
  virtual void outerDraw(eDrawContext* dc);
  // The action's traversal result code for this node.
  virtual int traverse(eTraverseAction& action);
  // Hands the node to the collision query's operation for its class.
  virtual int isect(eIsectAction& action);
  // Cull result of the sphere bound (recomputed first when dirty).
  virtual u32 vfCull(eDrawContext* dc);
  // The base sets an empty sphere.
  virtual void recomputeSphBound() { sphBound.radius = -1.0f; }
  // Copies enabled into enabled-at-begin.
  virtual void commit() { setFlags(kEnabledAtBegin, hasFlags(kEnabled)); }
  // Marks the node enabled-at-begin and lists it in theObjects.
  virtual void begin();
  virtual void end();
  // Returns enabled to its enabled-at-begin state.
  virtual void restart(eAnimate*) { setFlags(kEnabled, hasFlags(kEnabledAtBegin)); }

  // ---- Tree links ----
  eGroup* getParent() const { return parent; }
  void detach();
  // Negative index: appended.
  void attachTo(eGroup* g, int index);
  // The nearest transform ancestor, cached.
  eTransform* getParentTransform();
  void setParentTransform(eTransform* t) { parentTransform = t; }

  // ---- Accessors ----
  const eString& getName() const { return name; }
  void setName(const eString& n) { name = n; }
  u32 getFlags() const { return flags; }
  bool hasFlags(u32 f) const { return (flags & f) == f; }
  void setFlags(u32 f, bool on) { flags = on ? flags | f : flags & ~f; }
  u32 getColor() const { return colour; }
  void setColor(u32 c) { colour = c; }
  // The packed colour's first three bytes in memory order (the console's
  // high byte first), as glColor3ubv takes them.
  void getColorBytes(unsigned char rgb[3]) const {
    rgb[0] = u8(colour >> 24), rgb[1] = u8(colour >> 16), rgb[2] = u8(colour >> 8);
  }
  float getAlpha() const { return alpha; }
  void setAlpha(float a) { alpha = a; }
  u32 getVisMask() const { return visMask; }
  void setVisMask(u32 m) { visMask = m; }
  eCtrl<float>* getVisCtrl() const { return visCtrl; }
  void setVisCtrl(eCtrl<float>* c) { visCtrl = c; }
  eALBox* getALBox() const { return alBox; }
  void setALBox(eALBox* box) { alBox = box; }

  u16 getNoCollisionFlags() const { return noCollisionFlags; }
  // Stores the low 16 bits; the parent recomputes its summary.
  void setNoCollisionFlags(u32 f);
  bool isCollide() const { return noCollisionFlags != kNoCollision; }
  // Replaces the draw-pass field; the parent recomputes its summary when the
  // field changed.
  void setDrawPassMask(u32 mask);

  // ---- Sphere bound (in the parent's space) ----
  bool isSphBoundDirty() const { return hasFlags(kSphBoundDirty); }
  bool isSphBoundStatic() const { return hasFlags(kSphBoundStatic); }
  void setSphBoundStatic(bool on) { setFlags(kSphBoundStatic, on); }
  // Stores s as clean and dirties the parent.
  void setSphBound(const eSphere& s);
  // Marks this node and its ancestors dirty, stopping at a static or an
  // already dirty node.
  void dirtySphBound();
  // The sphere, recomputed first when dirty.
  const eSphere& getSphBound();

  // ---- Names ----
  // Every ancestor's name from the root down, joined by "/".
  eString getFullName() const;
  // A shorter path for messages: repeated names, "#" names and lighting
  // groups are left out, a scene shows as "$".
  eString formatFullName() const;

  // ---- Messages ----
  // The notices that bubble up to the parent: stepping, destroy and touch.
  static bool isMsgUpRoutable(const eMsg* msg);

  // Archive versions that changed the node records.
  static constexpr int kVersionVisMask16 = 141;  // a 16-bit visibility mask
  static constexpr int kVersionVisMask32 = 144;  // a 32-bit one
  static constexpr int kVersionDrawAnyPass = 147;  // records carry the drawn-in-pass-1-or-2 bit

 protected:
  friend class eGroup;

  eTransform* parentTransform = nullptr;  // not counted
  u32 colour = 0x00FFFFFF;
  eGroup* parent = nullptr;  // not counted: the group holds the reference
  eString name;
  eRef<eALBox> alBox;
  u32 flags = kDefaultFlags;
  eSphere sphBound{{0.0f, 0.0f, 0.0f}, -1.0f};
  u16 noCollisionFlags = kNoCollision;
  u32 visMask = 0xFFFFFFFF;
  eRef<eCtrl<float>> visCtrl;
  float alpha = 1.0f;
};

extern u32 eNode_ClassID;

// What node paths need of the renderer, set whole by it: the class of the
// lighting groups (eEnvironment), which formatted paths leave out.
struct eNodeLink {
  const eTypeInfo* environmentType = nullptr;
};
const eNodeLink& nodeLink();
void setNodeLink(const eNodeLink& link);
E_LINK_TABLE(eNodeLink, nodeLink, setNodeLink, E_SLOT(environmentType));

// The controller of a node's copy: copied when the cloner copies everything or
// the controller is of a class that is never shared (null: none), else shared.
template <class C>
C* cloneCtrl(eCloner& cloner, C* c, const eTypeInfo* neverShared) {
  return !cloner.share || (c && c->instanceOf(neverShared)) ? cloner.clone(c) : c;
}

// n itself when it has a broadphase box, else its nearest ancestor with one.
eNode* findParentWithALbox(eNode* n);
