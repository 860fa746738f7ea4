// eTransform: a group that places its children with a local SRP, optionally
// driven by an SRP controller. Each update composes the world SRP from the
// parent's world SRP and the local one, keeps the previous world SRP, sets the
// moved flag when the world SRP changed and moves the broadphase box along.
// The children's spheres are in the transform's local space; its own sphere
// is their union mapped into the parent's space.
#pragma once
#include "engine/scene/eGroup.h"
#include "foundation/natives/Cell.h"

class eMatrixStack;

class eTransform : public eGroup {
 public:
  E_CLASS(eTransform)
  E_HANDLER()

  static int _InstanceCount;
  static bool _IsDumpSRPEnabled;   // options "-edx" / "-ddx"
  static bool _IsDumpCtrlEnabled;  // option "-edc"

  eTransform();
  eTransform(const eString& name, eGroup* parent);
  eTransform(eTransform& source, eCloner& cloner);
  ~eTransform() override;

  eObject* clone(eCloner& cloner) override;
  // In state-only archives only the local and world SRPs.
  void serialize(eArchive& ar) override;
  void serializeSRPCtrl(eArchive& ar);
  void dump(std::ostream& os, int indent) override;
  void update(eAnimate* anim, float dt, float time, const eSRP* parentSRP, bool parentMoved) override;
  void restart(eAnimate* anim) override;
  // Nothing at local scale 0; otherwise the group drawn under the local SRP.
  void outerDraw(eDrawContext* dc) override;
  void recomputeSphBound() override;
  int isect(eIsectAction& action) override;

  // World = local under the nearest transform ancestor (local alone without one).
  virtual void postLoadLocalSRP();
  virtual void applyTransformToModelviewStack(eMatrixStack& stack);

  eCtrl<eSRP>* getSRPCtrl() const { return srpCtrl; }
  void setSRPCtrl(eCtrl<eSRP>* c) { srpCtrl = c; }
  const eSRP& getLocalSRP() const { return local; }
  const eSRP& getWorldSRP() const { return world; }
  const eSRP& getPrevWorldSRP() const { return prevWorld; }
  // Each setter dirties the sphere; the world SRP follows at the next update.
  void setLocalSRP(const eSRP& t);
  void setPos(const ePoint3& p);
  void setRot(const eQuat& q);
  void setScl(float s);
  // The world SRP written directly, until the next update composes it again.
  void setWorldSRP(const eSRP& t) { world = t; }
  void setPrevWorldSRP(const eSRP& t) { prevWorld = t; }

  // Script procedures on the value stack: they take their arguments from
  // below top and push their results at top, and return the new top. The
  // setters act on the local SRP at once; the world SRP follows at the next
  // update.
  Cell* setPosT(Cell* top);
  Cell* setRotT(Cell* top);
  Cell* setSclT(Cell* top);
  Cell* getPosT(Cell* top) { return pushCell(top, local.position); }
  Cell* getRotT(Cell* top) { return pushCell(top, local.rotation); }
  Cell* getSclT(Cell* top) { return pushCell(top, local.scale); }
  Cell* getWorldPosT(Cell* top) { return pushCell(top, world.position); }
  Cell* getWorldRotT(Cell* top) { return pushCell(top, world.rotation); }
  Cell* getWorldSclT(Cell* top) { return pushCell(top, world.scale); }

 protected:
  // local = the controller's value when there is one; dirties the sphere when it changed.
  void evalSRPCtrl(eAnimate* anim);
  template <class T>
  Cell* popLocal(Cell* top, T& v) {
    top = popCell(top, v);
    dirtySphBound();
    return top;
  }

  eRef<eCtrl<eSRP>> srpCtrl;
  eSRP local{eCtorIDENTITY};
  eSRP world{eCtorIDENTITY};
  eSRP prevWorld{eCtorIDENTITY};
};

extern u32 eTransform_ClassID;
