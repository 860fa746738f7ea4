// combineTextures: the load-time pass that makes every user of equal
// bitmaps, textures, material states and materials share one instance. Four
// combiners run in dependency order (bitmaps by name, then textures, states
// and materials), each over the scene and the model manager's materials,
// so that the later ones can compare their parts by pointer.
#pragma once
#include "engine/anim/eModelMaterials.h"
#include "engine/scene/eTraverseAction.h"
#include "foundation/eLinkTable.h"

class eCombineAction : public eTraverseAction2, public eMaterialProcessor {
 public:
  // Reaches the nodes of actors' gadgets too (eTraverseAction2). Leaves the
  // sky (class eDepthless) alone; a geometry node gets the material
  // processMaterial returns for its own.
  int action(eNode* node) override;
  // Prints the diagnostics when verbose; the number of replacements.
  virtual int end() = 0;
};

// The sky's group class (eDepthless, of the effects), whose materials the pass
// leaves alone; set by the effects folder, null while the program has none.
struct eCombineTexturesLink {
  const eTypeInfo* depthlessType = nullptr;
};
const eCombineTexturesLink& combineTexturesLink();
void setCombineTexturesLink(const eCombineTexturesLink& link);
E_LINK_TABLE(eCombineTexturesLink, combineTexturesLink, setCombineTexturesLink, E_SLOT(depthlessType));

// Both the same object, or both named alike ignoring case.
bool equals(eBitmap* a, eBitmap* b, bool verbose);
void combineTextures(eNode* n, bool verbose);
