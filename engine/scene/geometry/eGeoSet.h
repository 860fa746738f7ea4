// eGeoSet: the vertex data of one triangle mesh: positions and normals (two
// buffers, buffer 0 drawn), up to four texture-coordinate sets, colours, an
// optional index list, optional strip lengths, the triangle box tree that the
// collision queries walk, and the compiled display list.
//
// Edit flags select which arrays follow the vertex count. Arrays are shared
// between geo sets; an editor copies one before changing it while another
// holds it. Triangles are walked as lists or strips, indexed or not:
//   struct Area : eTriAction {
//     void process(eGeoSet*, const ePoint3& a, const ePoint3& b, const ePoint3& c) override {...}
//   } area;
//   gs->processTriAction(&area);
#pragma once
#include "engine/scene/geometry/eGeoArray.h"
#include "engine/scene/geometry/eModifier.h"
#include "engine/scene/geometry/ePhyVertex.h"
#include "foundation/eSRP.h"

class eDrawContext;
class eMaterial;
class eTriMesh;
struct eDList;

class eGeoSet;

// The callback of processTriAction.
class eTriAction {
 public:
  virtual ~eTriAction() = default;
  // The base looks up the three positions of the current buffer.
  virtual void process(eGeoSet* gs, int a, int b, int c);
  virtual void process(eGeoSet*, const ePoint3&, const ePoint3&, const ePoint3&) {}
};

class eGeoSet : public eRefCounter {
 public:
  E_CLASS(eGeoSet)

  // Edit flags.
  enum : u32 {
    kPoints = 0x1,
    kNormals = 0x2,
    kTexCoords = 0x4,
    kColors = 0x8,
    kABTree = 0x10,       // editors rebuild the box tree even without one
    kOwnVertices = 0x100, // a writing modifier is attached: copies get their own positions and normals
    kColorClipFix = 0x2000,
  };
  // Primitive kinds.
  enum { kTriangles = 1, kStrips = 2, kIndexedTriangles = 17, kIndexedStrips = 18 };
  static constexpr int kMaxTexSets = 4;
  static constexpr u32 kLeaf = 0x80000000;  // box-tree reference of a triangle entry
  static constexpr u32 kOddTri = 0x40000000; // entry of an odd strip triangle: corners p, p + 2, p + 1

  static int _InstanceCount;  // live geo sets, for statistics
  static int _buildDepth;     // the depth of the box-tree build step running

  eGeoSet() { ++_InstanceCount; }
  eGeoSet(eGeoSet& source, eCloner& cloner);
  ~eGeoSet() override;
  eObject* clone(eCloner& cloner) override { return new eGeoSet(*this, cloner); }
  // Loading checks the indices, strips and arrays against the vertex count
  // and rebuilds the box tree. Positions, normals and colours are stored in
  // the compact forms, which cannot be saved.
  void serialize(eArchive& ar) override;

  virtual eBox3 computeModelBoxBound() {
    eBox3 b;
    getBound(b);
    return b;
  }

  // ---- Display list ----
  void compileDList(eTriMesh* mesh, eModifier* modifier);
  void deleteDList();
  eDList* getDList() const { return dlist; }
  void setDList(eDList* d) { dlist = d; }
  void draw(eDrawContext* dc, int pass);

  // ---- Queries ----
  int primType() const { return (strips ? kStrips : kTriangles) | (indices ? 16 : 0); }
  int computeNumTris() const;
  int computeSize() const;
  // The box tree's root box, else the extent of the current positions.
  void getBound(eBox3& b) const;
  u32 getFlags() const { return flags; }
  int getNumVerts() const { return numVerts; }
  int getNumTexCoordArrays() const { return numTexSets; }
  eGeoArray<u16>* getIndexArray() const { return indices; }
  eGeoArray<u16>* getStripArray() const { return strips; }
  eGeoArray<eRGBAColor>* getColorArray() const { return colors; }
  eGeoArray<ePoint2>* getTexCoordArray(int i) const { return texCoords[i]; }
  e3fXArray* getPointArray() const { return points[curBuffer]; }
  e3fXArray* getNormalArray() const { return normals[curBuffer]; }
  eGeoArray<eABB>* getABArray() const { return abTree; }
  eModifier* getModifierDpr() const { return legacyModifier; }
  int getTexGenMode(int i) const { return texGenMode[i]; }
  void setTexGenMode(int i, int mode) { texGenMode[i] = mode; }
  // Vertex k of the walk: indices[k], or k itself when unindexed.
  int vertex(int k) const { return indices ? indices->data[k] : k; }
  void processTriAction(eTriAction* a);
  // f(a, b, c) for every triangle, in the order and winding of the draw.
  template <class F>
  void forEachTri(F&& f) const;

  // ---- Setters ----
  void setNumTexCoordArrays(int n);
  void setColorArray(eGeoArray<eRGBAColor>* c);
  void setNormalArray(e3fXArray* n);
  void setPointArray(e3fXArray* p) { points[curBuffer] = p; }
  void setIndexArray(eGeoArray<u16>* i) { indices = i; }
  void setStripArray(eGeoArray<u16>* s) { strips = s; }
  void setTexCoordArray(int i, eGeoArray<ePoint2>* t) { texCoords[i] = t; }
  void setModifierDpr(eModifier* m);
  void enableColorClipBugFix() { flags |= kColorClipFix; }
  void addFlags(u32 f) { flags |= f; }

  // ---- Skin data (taken over from a loaded skinning modifier) ----
  eGeoArray<ePhyVertex>* getPhyVertexArray() const { return skinVertices; }
  void setPhyVertexArray(eGeoArray<ePhyVertex>* v) { skinVertices = v; }
  e3fXArray* getSkinSrcPointArray() const { return skinSrcPoints; }
  void setSkinSrcPointArray(e3fXArray* p) { skinSrcPoints = p; }
  e3fXArray* getSkinSrcNormalArray() const { return skinSrcNormals; }
  void setSkinSrcNormalArray(e3fXArray* n) { skinSrcNormals = n; }
  // The numbers of skin vertices with 1, 2 and 3 influences.
  int getBonesCount(int influences) const { return bonesCount[influences - 1]; }
  // Recounts them; records whose count lies outside 1 .. 3 are not counted.
  void updateBonesCount();

  // ---- Editing ----
  void setVertexCount(int n);
  void setTriangleCount(int t);
  void beginEdit(u32 f) {
    flags |= f;
    setVertexCount(numVerts);
  }
  void endEdit();
  void add(eGeoSet* other);
  void deindex();
  void destripify();
  void flip();
  void resetXform(const eSRP& srp);
  void stripify(eMaterial* material);

  // ---- Box tree ----
  void buildAB();
  void setABArray(eGeoArray<eABB>* tree);
  eBox3 triBox(u32 entry) const;
  eBox3 computeBound(const eGeoArray<u32>& tris, int first, int last) const;
  static int longestAxis(const eBox3& b);
  bool isPositive(int axis, float mid, const eGeoArray<u32>& tris, int k) const;
  int classify(eGeoArray<u32>& tris, int first, int last, const eBox3& bound) const;
  // Builds the subtree of entries first .. last from node `next` on (numbered
  // depth first, the first subtree lower); returns its reference.
  u32 buildFromIndexedTriSet(eGeoArray<u32>& tris, int& next, int first, int last);
  // The three vertex numbers of a triangle entry, in drawing order.
  void triCorners(u32 entry, int corner[3]) const;
  // f(entry) for every triangle whose entry box meets box (local space), by
  // the tree walk the collision queries use; a geo set without a tree is the
  // single leaf at position 0.
  template <class F>
  void queryAB(const eBox3& box, F&& f) const;

 private:
  // An array that others hold too is replaced by a private copy.
  template <class A>
  static void own(eRef<A>& r) {
    if (r && r->getRefCount() > 1) {
      eCloner c;
      r = cast<A>(c.clone(r.get()));
    }
  }
  template <class A>
  void sizeArray(eRef<A>& r, int n);
  void checkLoaded(eArchive& ar);

  u32 flags = 0;
  int numVerts = 0;
  int numTexSets = 1;
  eRef<eGeoArray<u16>> strips;
  eRef<eGeoArray<u16>> indices;
  eRef<e3fXArray> points[2];
  eRef<e3fXArray> normals[2];
  eRef<eGeoArray<ePoint2>> texCoords[kMaxTexSets];
  eRef<eGeoArray<eRGBAColor>> colors;
  int texGenMode[kMaxTexSets] = {};
  eDList* dlist = nullptr;  // compiled display list, null when none
  int curBuffer = 0;
  eRef<eModifier> legacyModifier;
  eRef<eGeoArray<eABB>> abTree;
  eRef<eGeoArray<ePhyVertex>> skinVertices;
  eRef<e3fXArray> skinSrcPoints, skinSrcNormals;
  u16 bonesCount[3] = {};
};

extern u32 eGeoSet_ClassID;

template <class F>
void eGeoSet::forEachTri(F&& f) const {
  if (strips) {
    int base = 0;
    for (int s = 0; s < strips->count; ++s) {
      const int n = strips->data[s];
      if (n >= 3) {
        int a = vertex(base), b = vertex(base + 1);
        for (int j = 2; j < n; ++j) {
          const int c = vertex(base + j);
          f(a, b, c);
          (j & 1 ? b : a) = c;
        }
      }
      base += n;
    }
    return;
  }
  const int n = indices ? indices->count : numVerts;
  for (int k = 0; k + 2 < n; k += 3) f(vertex(k), vertex(k + 1), vertex(k + 2));
}

template <class F>
void eGeoSet::queryAB(const eBox3& box, F&& f) const {
  const auto hits = [&](const ePoint3& lo, const ePoint3& hi) {
    return lo.x <= box.max.x && box.min.x <= hi.x && lo.y <= box.max.y && box.min.y <= hi.y &&
           lo.z <= box.max.z && box.min.z <= hi.z;
  };
  u32 near[64];  // kept second children; deeper trees spill into far
  eArray<u32> far;
  int top = 0;
  u32 ref = abTree ? 0 : kLeaf;
  for (;;) {
    if (ref & kLeaf) {
      const u32 entry = ref & ~kLeaf;
      const eBox3 b = triBox(entry);
      if (hits(b.min, b.max)) f(entry);
    } else {
      const eABB& node = abTree->data[ref];
      if (hits(node.min, node.max)) {
        if (top < 64)
          near[top] = node.second;
        else
          far.add(node.second);
        ++top;
        ref = node.first;
        continue;
      }
    }
    if (top == 0) return;
    ref = --top < 64 ? near[top] : far.pop();
  }
}
