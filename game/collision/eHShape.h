// The character's collision shape and a plain collision cylinder: invisible
// geometry nodes that queries never hit (isect answers 0). They only describe
// a shape to the code that sweeps it and give their node a box bound.
//
// eHShape stacks three upright slices above the node's origin: a lower cone
// (slice 0) that widens from the bottom radius, a cylinder (slice 1) and an
// upper cone (slice 2). Slice i runs from sliceBase[i] to sliceBase[i] +
// heights[i + 1]; its radius goes linearly from radii[i] at its bottom to
// radii[i + 1] at its top. heights[0] is the offset of the shape's bottom
// above the origin. The shape is always upright and unscaled: whoever sweeps
// it gives a world position for the origin, whatever the node's transform.
//
// The slice table is filled by one edit, and the bases and the box bound are
// consistent only after endEdit:
//
//   shape->beginEdit();
//   shape->setOffset(15, 0);       // bottom 15 above the origin, radius 0 there
//   shape->setRH(0, 30, 25);       // lower cone up to radius 30
//   shape->setRH(1, 30, 55);       // cylinder
//   shape->setRH(2, 0, 20);        // upper cone back to a point
//   shape->endEdit();              // bases 15, 40, 95; top 115
//
// maxR() is the largest radius given since construction: a later edit with
// smaller radii keeps the larger box. A shape read from an archive is a plain
// geometry record (nothing of the table is stored): sliceCount stays -1 until
// it is edited.
#pragma once
#include "engine/scene/geometry/eGeometry.h"
#include "engine/scene/eTransform.h"

class eHShape : public eGeometry {
 public:
  E_CLASS(eHShape)

  eHShape();

  // A fresh node with the slice table copied.
  eObject* clone(eCloner& cloner) override;
  // The plain node update: the box bound does not follow a transform.
  void update(eAnimate* anim, float dt, float time, const eSRP* parentSRP, bool parentMoved) override;
  void innerDraw(eDrawContext*) override {}
  int isect(eIsectAction&) override { return 0; }
  // Centre (0, 0, 0), radius |totalH()|.
  void recomputeSphBound() override;
  // (-maxR - 2, -maxR - 2, offset - 2) .. (maxR + 2, maxR + 2, totalH + 2).
  void recomputeBoxBound() override;

  void beginEdit();
  void setOffset(float offset, float bottomRadius);
  // slice 0, 1 or 2; any other is fatal.
  void setRH(int slice, float radius, float height);
  void endEdit();

  float totalH() const { return heights[0] + heights[1] + heights[2] + heights[3]; }
  float maxR() const { return maxRadius; }
  float getIthSliceH(int i) const { return heights[i + 1]; }
  float getIthSliceR1(int i) const { return radii[i]; }
  float getIthSliceR2(int i) const { return radii[i + 1]; }
  float getIthSliceBase(int i) const { return sliceBase[i]; }
  // The centre of slice i's bottom disc when the origin stands at position.
  ePoint3 getIthSliceWorldCenter(int i, const ePoint3& position) const {
    return position + ePoint3(0.0f, 0.0f, sliceBase[i]);
  }
  int getSliceCount() const { return sliceCount; }
  bool isEditing() const { return editing; }

 private:
  float heights[4] = {};
  float radii[4] = {};
  float sliceBase[3] = {};
  int sliceCount = -1;
  bool editing = false;
  float maxRadius = -1.0f;
};

// An invisible upright cylinder standing on its origin; only its box bound
// means anything. Nothing sets its sizes but code that builds one.
class eSCylinder : public eGeometry {
 public:
  E_CLASS(eSCylinder)

  eSCylinder();

  // The plain node update: the box bound does not follow a transform.
  void update(eAnimate* anim, float dt, float time, const eSRP* parentSRP, bool parentMoved) override;
  void innerDraw(eDrawContext*) override {}
  int isect(eIsectAction&) override { return 0; }
  // (-radius, -radius, 0) .. (radius, radius, height).
  void recomputeBoxBound() override;

  float radius = 0.0f;
  float height = 0.0f;
};

// A named marker a level designer places: the horse's course end, whip
// points, navigation jump targets. It stores and draws as a transform and
// sits in the debug draw pass.
class eNaviPoint : public eTransform {
 public:
  E_CLASS(eNaviPoint)

  eNaviPoint() { setFlags(kDrawPass3, true); }
  eNaviPoint(const eString& name, eGroup* parent) : eTransform(name, parent) { setFlags(kDrawPass3, true); }
  eNaviPoint(eNaviPoint& source, eCloner& cloner) : eTransform(source, cloner) {}

  eObject* clone(eCloner& cloner) override { return new eNaviPoint(*this, cloner); }
};

extern u32 eHShape_ClassID;
extern u32 eSCylinder_ClassID;
