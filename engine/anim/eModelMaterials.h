// The materials of the character models, as the material passes of the
// engine (the texture combiner, the texture reloader) see them: one walk over
// every mesh material of every loaded model, each offered to a processor
// whose answer replaces it. The model manager lives above the engine and
// installs the walk; while it is unset there are no model materials.
//
//   eModelMaterials::processMaterials = [](eMaterialProcessor* p) { theModelMgr.processMaterials(p); };
//   processModelMaterials(&combiner);
#pragma once
#include "engine/render/eMaterial.h"

class eMaterialProcessor {
 public:
  virtual ~eMaterialProcessor() = default;
  // The material to use in place of m.
  virtual eMaterial* processMaterial(eMaterial* m) = 0;
};

struct eModelMaterials {
  static inline void (*processMaterials)(eMaterialProcessor* processor) = nullptr;
};

inline void processModelMaterials(eMaterialProcessor* p) {
  if (eModelMaterials::processMaterials) eModelMaterials::processMaterials(p);
}
