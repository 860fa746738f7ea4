// eModifier: rewrites a mesh's vertex arrays before each draw (skinning,
// morphing, effects). Abstract: archives create only its subclasses.
#pragma once
#include "engine/scene/geometry/eGeoArray.h"

class eDrawContext;
class eGeoSet;

class eModifier : public eRefCounter {
 public:
  E_CLASS(eModifier)

  eModifier() = default;
  eModifier(eModifier& source, eCloner& cloner) : eRefCounter(source, cloner) {}

  // Rewrites the geo set's current vertex arrays for this frame.
  virtual void evalState(eGeoSet* gs) = 0;
  // Expands the modifier's per-vertex data when the geo set is de-indexed.
  virtual void deindex(const eGeoArray<u16>* indices) = 0;
  // Whether mesh copies may share the geo set's positions and normals.
  virtual bool canReuseGeoSet() { return false; }
  virtual void preGeoSetCompile(eGeoSet*) {}
  virtual void postGeoSetCompile(eGeoSet*) {}
  virtual void postDraw(eGeoSet*) {}

  // evalState, then the arrays it may have written are flushed from the data
  // cache so that the graphics hardware reads them.
  void updateGeometry(eGeoSet* gs, eDrawContext* dc);
};

extern u32 eModifier_ClassID;
