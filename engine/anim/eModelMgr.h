// The model manager, as far as the material combiners use it until the
// model code takes over: the material slots of the loaded models, which
// processMaterials hands to a processor one by one.
#pragma once
#include "engine/render/eMaterial.h"

class eMaterialProcessor {
 public:
  virtual ~eMaterialProcessor() = default;
  // The material to use in place of m.
  virtual eMaterial* processMaterial(eMaterial* m) = 0;
};

class eModelMgr {
 public:
  // Every slot is offered; a returned material that differs replaces it.
  void processMaterials(eMaterialProcessor* p) {
    for (eRef<eMaterial>& slot : materials)
      if (eMaterial* m = p->processMaterial(slot); m != slot.get()) slot = m;
  }
  eArray<eRef<eMaterial>> materials;
};

inline eModelMgr theModelMgr;
