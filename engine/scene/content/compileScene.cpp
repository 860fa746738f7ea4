#include "engine/scene/content/compileScene.h"

#include "engine/render/eDrawContext.h"
#include "engine/render/eMaterial.h"
#include "engine/scene/eMultiTransform.h"
#include "engine/scene/geometry/eTriMesh.h"

namespace {

// A compile pass: the actor step, then work on the node.
template <class F>
class CompilePass : public eTraverseAction2 {
 public:
  explicit CompilePass(F work) : work(work) {}
  int action(eNode* node) override {
    eTraverseAction2::action(node);
    work(node);
    return kContinue;
  }

 private:
  F work;
};

template <class F>
void runPass(eNode* root, F work) {
  CompilePass<F> pass(work);
  root->traverse(pass);
}

// A plain walk: every node of the tree, nothing of gadgets.
template <class F>
void forEachNode(eNode* root, F f) {
  walkNodes(root, [&f](eNode* n) {
    f(n);
    return int(eTraverseAction::kContinue);
  });
}

template <class T>
T* as(eNode* n) {
  return n->instanceOf(&T::_TypeInfo) ? static_cast<T*>(n) : nullptr;
}

void colourPass(eNode* root) {
  runPass(root, [](eNode* n) {
    eTriMesh* mesh = as<eTriMesh>(n);
    if (!mesh || mesh->hasFlags(eTriMesh::kNoMaterialColour)) return;
    eGeoSet* gs = mesh->getGeoSet();
    if (!gs || gs->getColorArray()) return;
    ePoint4 c;
    eMaterialState* state = mesh->getMaterial() ? mesh->getMaterial()->getMaterialState() : nullptr;
    if (state) {
      c = state->diffuse;
    } else {
      const u32 packed = mesh->getColor();
      c = ePoint4(float(packed & 0xFF) / 255.0f, float((packed >> 8) & 0xFF) / 255.0f,
                  float((packed >> 16) & 0xFF) / 255.0f, 1.0f);
    }
    const GXColor b = toGXColor(c);  // 255 x each, truncated
    gs->beginEdit(eGeoSet::kColors);
    eGeoArray<eRGBAColor>* colours = gs->getColorArray();
    for (int i = 0; i < colours->count; ++i) colours->data[i] = {b.r, b.g, b.b, b.a};
  });
}

}  // namespace

void compileScene(eNode* n) {
  colourPass(n);
  runPass(n, [](eNode* node) {
    if (eGeometry* g = as<eGeometry>(node)) {
      if (eMaterial* m = g->getMaterial()) m->upload();
    } else if (eMultiTransform* mt = as<eMultiTransform>(node)) {
      mt->compileMaterials();
    }
  });
  runPass(n, [](eNode* node) {
    if (eGeometry* g = as<eGeometry>(node)) g->compileDList();
  });
}

void convertOverallColorToPerVertexColor(eNode* n, const ePoint4&) { colourPass(n); }

void scaleTextures(eGroup* g, int w, int h) {
  forEachNode(g, [w, h](eNode* node) {
    eGeometry* geo = as<eGeometry>(node);
    eMaterial* m = geo ? geo->getMaterial() : nullptr;
    if (!m) return;
    for (int i = 0; i < m->getNumMaps(); ++i) {
      eTexture* t = m->getMap(i);
      eBitmap* b = t ? t->getTexImage() : nullptr;
      if (!b || b->hasPalette()) continue;
      b->scale(b->width < w ? b->width : w, b->height < h ? b->height : h);
    }
  });
}

void deindexGeometry(eNode* n) {
  forEachNode(n, [](eNode* node) {
    if (eTriMesh* mesh = as<eTriMesh>(node)) mesh->deindex();
  });
}

int computeNumTrisInSubScene(eNode* n) {
  int sum = 0;
  forEachNode(n, [&sum](eNode* node) {
    if (eTriMesh* mesh = as<eTriMesh>(node))
      if (eGeoSet* gs = mesh->getGeoSet()) sum += gs->computeNumTris();
  });
  return sum;
}
