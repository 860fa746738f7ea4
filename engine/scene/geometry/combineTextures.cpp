#include "engine/scene/geometry/combineTextures.h"

#include <strings.h>

#include <iostream>

#include "engine/scene/geometry/eGeometry.h"

namespace {

constinit eCombineTexturesLink installedCombineTexturesLink{};

const void* addr(const void* p) { return p; }

eString describe(eBitmap* b) { return b->name; }
eString describe(eTexture* t) { return t->toString(); }
eString describe(eMaterialState* s) { return s->toString(); }
eString describe(eMaterial* m) { return m->getName(); }

// What the storage line of a new entry names: a bitmap with its size.
template <class T>
eString describeAdded(T* x) {
  return describe(x);
}
template <>
eString describeAdded(eBitmap* b) {
  return eString::printf("%s -- size %u", *b->name, b->computeSize());
}

// One instance of every distinct T met so far, in order of first meeting.
template <class T>
class eCombiner : public eCombineAction {
 public:
  eCombiner(bool verbose, const char* what, const char* added) : verbose(verbose), what(what), added(added) {}

  int end() override {
    if (verbose) {
      std::clog << combined << "   " << what << " combined\n" << "----------------------------------------\n";
      for (T* t : storage) std::clog << "[" << addr(t) << "] " << *describe(t) << "\n";
    }
    return combined;
  }

 protected:
  virtual bool same(T* stored, T* x) = 0;
  T* findDuplicate(T* x) {
    for (T* y : storage)
      if (y == x || same(y, x)) return y;
    storage.add(x);
    if (verbose) std::clog << added << *describeAdded(x) << "\n";
    return x;
  }
  // Reports an equal pair found by content.
  bool report(const char* kind, T* stored, T* x) {
    if (verbose)
      std::clog << " " << kind << " " << *describe(stored) << "[" << addr(stored) << "]  equals " << *describe(x) << "["
                << addr(x) << "] \n";
    return true;
  }

  int combined = 0;
  bool verbose;
  eArray<eRef<T>> storage;
  const char* what;
  const char* added;
};

class ImgCombiner : public eCombiner<eBitmap> {
 public:
  explicit ImgCombiner(bool v) : eCombiner(v, "bitmaps", "adding bitmap to storage: ") {}
  eMaterial* processMaterial(eMaterial* m) override {
    for (eTexture* t : m->maps)
      if (t && t->bitmap)
        if (eBitmap* d = findDuplicate(t->bitmap); d != t->bitmap.get()) {
          t->bitmap = d;
          ++combined;
        }
    return m;
  }

 protected:
  bool same(eBitmap* y, eBitmap* x) override { return equals(y, x, verbose); }
};

class TexCombiner : public eCombiner<eTexture> {
 public:
  explicit TexCombiner(bool v) : eCombiner(v, "textures", "adding tex to storage: ") {}
  eMaterial* processMaterial(eMaterial* m) override {
    for (eRef<eTexture>& t : m->maps)
      if (t)
        if (eTexture* d = findDuplicate(t); d != t.get()) {
          t = d;
          ++combined;
        }
    return m;
  }

 protected:
  bool same(eTexture* y, eTexture* x) override {
    return y->getFilterMode() == x->getFilterMode() && y->getUWrap() == x->getUWrap() &&
           y->getVWrap() == x->getVWrap() && y->bitmap == x->bitmap && y->texTransform == x->texTransform &&
           report("texture", y, x);
  }
};

class MaterialStateCombiner : public eCombiner<eMaterialState> {
 public:
  explicit MaterialStateCombiner(bool v) : eCombiner(v, "material states", "adding ms to storage: ") {}
  eMaterial* processMaterial(eMaterial* m) override {
    if (m->materialState)
      if (eMaterialState* d = findDuplicate(m->materialState); d != m->materialState.get()) {
        m->materialState = d;
        ++combined;
      }
    return m;
  }

 protected:
  bool same(eMaterialState* y, eMaterialState* x) override { return y->equals(x) && report("ms", y, x); }
};

class MtlCombiner : public eCombiner<eMaterial> {
 public:
  explicit MtlCombiner(bool v) : eCombiner(v, "materials", "adding mtl to storage: ") {}
  eMaterial* processMaterial(eMaterial* m) override {
    eMaterial* d = findDuplicate(m);
    if (d != m) ++combined;
    return d;
  }

 protected:
  bool same(eMaterial* y, eMaterial* x) override {
    if (y->isAlphaTestEnabled() != x->isAlphaTestEnabled()) return false;
    if (y->isAlphaTestEnabled() && y->getAlphaRef() != x->getAlphaRef()) return false;
    if (y->getTranspMode() != x->getTranspMode() || y->isTwoSided() != x->isTwoSided() ||
        y->isOnTopEnabled() != x->isOnTopEnabled() || y->getNumMaps() != x->getNumMaps())
      return false;
    if (!y->materialState != !x->materialState || (y->materialState && !y->materialState->equals(x->materialState))) return false;
    if (!ePhysicProp_equals(y->physicProp(), x->physicProp())) return false;
    for (int i = 0; i < y->getNumMaps(); ++i)
      if (y->getMap(i) != x->getMap(i)) return false;
    return report("material", y, x);
  }
};

}  // namespace

const eCombineTexturesLink& combineTexturesLink() { return installedCombineTexturesLink; }
void setCombineTexturesLink(const eCombineTexturesLink& link) { installedCombineTexturesLink = link; }

bool equals(eBitmap* a, eBitmap* b, bool verbose) {
  if (a == b) return true;
  if (a->name.isEmpty() || b->name.isEmpty() || strcasecmp(*a->name, *b->name) != 0) return false;
  if (verbose)
    std::clog << " bitmap " << *a->name << "[" << addr(a) << "]  equals " << *b->name << "[" << addr(b) << "] \n";
  return true;
}

int eCombineAction::action(eNode* node) {
  eTraverseAction2::action(node);
  if (node->getType() == installedCombineTexturesLink.depthlessType) return kSkip;
  if (auto* g = dynamic_cast<eGeometry*>(node))
    if (eMaterial* m = g->getMaterial())
      if (eMaterial* m2 = processMaterial(m); m2 != m) g->setMaterial(m2);
  return kContinue;
}

void combineTextures(eNode* n, bool verbose) {
  if (verbose) std::clog << "combine: ";
  ImgCombiner img(verbose);
  TexCombiner tex(verbose);
  MaterialStateCombiner states(verbose);
  MtlCombiner mtl(verbose);
  eCombineAction* combiners[] = {&img, &tex, &states, &mtl};
  int counts[4];
  for (int i = 0; i < 4; ++i) {
    n->traverse(*combiners[i]);
    processModelMaterials(combiners[i]);
    counts[i] = combiners[i]->end();
  }
  if (verbose)
    std::clog << counts[0] << " bitmaps / " << counts[1] << " textures / " << counts[2] << " material states / "
              << counts[3] << " materials combined..." << std::endl;
}
