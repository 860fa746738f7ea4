#include "engine/scene/content/postLoadActions.h"

#include "engine/anim/eIKLimbSlaveCtrl.h"
#include "engine/scene/geometry/eBoneReorder.h"
#include "engine/scene/eGroup.h"
#include "engine/scene/geometry/eRandomMeshSplitter.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/errors.h"

void stripify(eGroup* g) {
  struct Stripify : eTraverseAction {
    int action(eNode* node) override {
      if (auto* mesh = dynamic_cast<eTriMesh*>(node)) mesh->stripify();
      return kContinue;
    }
  } a;
  g->traverse(a);
}

int eClearVertexAlpha::action(eNode* node) {
  auto* mesh = dynamic_cast<eTriMesh*>(node);
  if (!mesh || mesh->hasFlags(eTriMesh::kVertexAlpha) || !mesh->getGeoSet()) return kContinue;
  eGeoSet* gs = mesh->getGeoSet();
  eGeoArray<eRGBAColor>* colours = gs->getColorArray();
  if (!colours) return kContinue;
  if (gs->getDList()) errorf("%s: clearVertexAlpha: compiled", *mesh->getFullName());
  bool opaque = true;
  for (int i = 0; i < colours->count && opaque; ++i) opaque = colours->data[i].a == 255;
  if (opaque) return kContinue;
  if (gs->getRefCount() > 1) errorf("%s: clearVertexAlpha: gs->getRefCount() != 1", *mesh->getFullName());
  if (colours->getRefCount() > 1) errorf("%s: clearVertexAlpha: ca->getRefCount() != 1", *mesh->getFullName());
  for (int i = 0; i < colours->count; ++i) colours->data[i].a = 255;
  return kContinue;
}

void postLoadActions(eNode* root) {
  runRandomMeshSplitter(root);
  eClearVertexAlpha clear;
  root->traverse(clear);
  sortIKChains(root);
  if (auto* g = dynamic_cast<eGroup*>(root)) stripify(g);
  runBoneReorder(root);
}
