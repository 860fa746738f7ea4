// The materials of the character models, as the material passes of the
// engine (the texture combiner, the texture reloader) see them: one walk over
// every mesh material of every loaded model, each offered to a processor
// whose answer replaces it. The model manager lives above the engine and
// sets the walk; until then there are no model materials.
//
//   setModelMaterialsLink({.processMaterials = [](eMaterialProcessor* p) { theModelMgr.processMaterials(p); }});
//   processModelMaterials(&combiner);
#pragma once
#include "engine/render/eMaterial.h"
#include "foundation/eLinkTable.h"

class eMaterialProcessor {
 public:
  virtual ~eMaterialProcessor() = default;
  // The material to use in place of m.
  virtual eMaterial* processMaterial(eMaterial* m) = 0;
};

struct eModelMaterialsLink {
  void (*processMaterials)(eMaterialProcessor* processor) = [](eMaterialProcessor*) {};
};
const eModelMaterialsLink& modelMaterialsLink();
void setModelMaterialsLink(const eModelMaterialsLink& link);
E_LINK_TABLE(eModelMaterialsLink, modelMaterialsLink, setModelMaterialsLink, E_SLOT(processMaterials));

inline void processModelMaterials(eMaterialProcessor* p) { modelMaterialsLink().processMaterials(p); }
