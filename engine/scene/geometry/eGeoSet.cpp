#include "engine/scene/geometry/eGeoSet.h"

#include <utility>

#include "engine/render/ngl.h"
#include "engine/scene/geometry/ePhyTriMesh.h"
#include "foundation/eArchive.h"
#include "foundation/errors.h"
#include "sdk/os/os.h"

E_REGISTER(eGeoSet, eRefCounter, 0x3004);
E_REGISTER_FLAGS(eModifier, eRefCounter, 0x4004, eTypeInfo::kAbstract);

int eGeoSet::_InstanceCount = 0;
int eGeoSet::_buildDepth = 0;

void eTriAction::process(eGeoSet* gs, int a, int b, int c) {
  const e3fXArray& p = *gs->getPointArray();
  process(gs, p[a], p[b], p[c]);
}

void eModifier::updateGeometry(eGeoSet* gs, eDrawContext*) {
  evalState(gs);
  const u32 n = static_cast<u32>(gs->getNumVerts());
  if (eGeoArray<eRGBAColor>* c = gs->getColorArray()) DCFlushRangeNoSync(c->data, 4 * n);
  for (int i = 0; i < gs->getNumTexCoordArrays(); ++i)
    if (eGeoArray<ePoint2>* t = gs->getTexCoordArray(i)) DCFlushRangeNoSync(t->data, 8 * n);
  if (e3fXArray* nrm = gs->getNormalArray()) DCFlushRangeNoSync(nrm->data, 12 * n);
  if (e3fXArray* pos = gs->getPointArray()) DCFlushRangeNoSync(pos->data, 12 * n);
  PPCSync();
}

// ---- Construction ----

eGeoSet::eGeoSet(eGeoSet& s, eCloner& c)
    : eRefCounter(s, c),
      flags(s.flags),
      numVerts(s.numVerts),
      numTexSets(s.numTexSets),
      strips(s.strips),
      indices(s.indices),
      colors(s.colors),
      abTree(s.abTree),
      skinVertices(s.skinVertices),
      skinSrcPoints(s.skinSrcPoints),
      skinSrcNormals(s.skinSrcNormals) {
  ++_InstanceCount;
  for (int i = 0; i < 3; ++i) bonesCount[i] = s.bonesCount[i];
  for (int i = 0; i < kMaxTexSets; ++i) {
    texCoords[i] = s.texCoords[i];
    texGenMode[i] = s.texGenMode[i];
  }
  if (s.flags & kOwnVertices) {
    points[0] = c.clone(s.points[0]);
    normals[0] = c.clone(s.normals[0]);
  } else {
    points[0] = s.points[0];
    normals[0] = s.normals[0];
  }
}

eGeoSet::~eGeoSet() {
  --_InstanceCount;
  deleteDList();
}

void eGeoSet::compileDList(eTriMesh*, eModifier*) {
  if (!dlist) dlist = endc_compileTriSet(this);
}

void eGeoSet::deleteDList() {
  endc_deleteTriSet(dlist);
  dlist = nullptr;
}

namespace {

// Grows b (not empty) over the box lo .. hi.
void grow(eBox3& b, const ePoint3& lo, const ePoint3& hi) {
  for (int k = 0; k < 3; ++k) {
    if (lo[k] < b.min[k]) b.min[k] = lo[k];
    if (hi[k] > b.max[k]) b.max[k] = hi[k];
  }
}

}  // namespace

// ---- Record ----

void eGeoSet::serialize(eArchive& ar) {
  ar << flags << numVerts << indices;
  serialize3fXArray(points[0], ar);
  serialize3fXArray(normals[0], ar);
  ar << numTexSets;
  if (numTexSets < 0 || numTexSets > kMaxTexSets) errorf("invlid number of tex coord arrays: %i\n", numTexSets);
  for (int i = 0; i < numTexSets; ++i) {
    ar << texCoords[i];
    if (ar.getVersion() >= 99)
      ar << texGenMode[i];
    else
      texGenMode[i] = 0;
  }
  if (ar.isLoading())
    for (int i = numTexSets; i < kMaxTexSets; ++i) {
      texCoords[i] = nullptr;
      texGenMode[i] = 0;
    }
  serializeColorArray(colors, ar);
  ar << strips << abTree << legacyModifier;
  if (!ar.isLoading()) return;
  checkLoaded(ar);
  if (auto* skin = dynamic_cast<ePhyTriMesh*>(legacyModifier.get())) skin->handSkinDataTo(this);
  // A stored tree is rebuilt from the triangles.
  if (abTree) {
    ar.drop(abTree.get());
    setABArray(nullptr);
    buildAB();
  }
}

// Everything the walks, the tree and the draw read must lie within the data.
void eGeoSet::checkLoaded(eArchive& ar) {
  if (numVerts < 0) ar.broken("geo set with %d vertices.", numVerts);
  if (numVerts > 0 && (!points[0] || points[0]->count == 0))
    ar.broken("geo set of %d vertices without positions.", numVerts);
  // Empty arrays count as missing; shorter ones cannot be drawn.
  const auto check = [&](const auto& r, const char* what) {
    if (r && r->count > 0 && r->count < numVerts) ar.broken("geo set of %d vertices with %d %s.", numVerts, r->count, what);
  };
  check(points[0], "positions");
  check(normals[0], "normals");
  check(colors, "colours");
  for (int i = 0; i < numTexSets; ++i) check(texCoords[i], "texture coordinates");
  if (indices)
    for (int i = 0; i < indices->count; ++i)
      if (indices->data[i] >= numVerts)
        ar.broken("geo set index %d is %d, but the geo set has %d vertices.", i, indices->data[i], numVerts);
  if (strips) {
    int sum = 0;
    for (int i = 0; i < strips->count; ++i) {
      if (strips->data[i] < 3) ar.broken("geo set strip %d has %d vertices.", i, strips->data[i]);
      sum += strips->data[i];
    }
    const int n = indices ? indices->count : numVerts;
    if (sum != n) ar.broken("geo set strips hold %d vertices, but the geo set has %d.", sum, n);
  }
}

// ---- Queries ----

int eGeoSet::computeNumTris() const {
  const int n = indices ? indices->count : numVerts;
  return strips ? n - 2 * strips->count : n / 3;
}

int eGeoSet::computeSize() const {
  const auto count = [](const auto& r) { return r ? r->count : 0; };
  return 2 * count(strips) + 2 * count(indices) + 4 * count(colors) + 12 * count(points[0]) +
         12 * count(normals[0]) + 8 * count(texCoords[0]) * numTexSets;
}

void eGeoSet::getBound(eBox3& b) const {
  if (abTree) {
    b = eBox3(abTree->data[0].min, abTree->data[0].max);
    return;
  }
  b = eBox3({1, 1, 1}, {0, 0, 0});
  const e3fXArray* p = getPointArray();
  if (!p || p->count == 0) return;
  b.min = b.max = p->data[0];
  for (int i = 1; i < p->count; ++i) grow(b, p->data[i], p->data[i]);
}

void eGeoSet::processTriAction(eTriAction* a) {
  forEachTri([&](int x, int y, int z) { a->process(this, x, y, z); });
}

// ---- Setters ----

void eGeoSet::setNumTexCoordArrays(int n) {
  if (n < 0 || n > kMaxTexSets) errorf("invlid number of tex coord arrays: %i\n", n);
  for (int i = n; i < numTexSets; ++i) texCoords[i] = nullptr;
  numTexSets = n;
}

void eGeoSet::setColorArray(eGeoArray<eRGBAColor>* c) {
  flags = c ? flags | kColors : flags & ~kColors;
  colors = c;
}

void eGeoSet::setNormalArray(e3fXArray* n) {
  flags = n ? flags | kNormals : flags & ~kNormals;
  normals[curBuffer] = n;
}

void eGeoSet::updateBonesCount() {
  bonesCount[0] = bonesCount[1] = bonesCount[2] = 0;
  if (!skinVertices) return;
  for (int i = 0; i < skinVertices->count; ++i) {
    const int n = skinVertices->data[i].influences;
    if (n >= 1 && n <= 3) ++bonesCount[n - 1];
  }
}

void eGeoSet::setModifierDpr(eModifier* m) {
  legacyModifier = m;
  flags = m ? flags | kOwnVertices : flags & ~kOwnVertices;
}

// ---- Editing ----

template <class A>
void eGeoSet::sizeArray(eRef<A>& r, int n) {
  if (!r) {
    r = new A(n);
  } else if (r->count != n) {
    own(r);
    r->resize(n);
  }
}

void eGeoSet::setVertexCount(int n) {
  numVerts = n;
  if (flags & kNormals) sizeArray(normals[0], n);
  if (flags & kPoints) sizeArray(points[0], n);
  if (flags & kColors) sizeArray(colors, n);
  if (flags & kTexCoords)
    for (int i = 0; i < numTexSets; ++i) sizeArray(texCoords[i], n);
}

void eGeoSet::setTriangleCount(int t) { sizeArray(indices, 3 * t); }

void eGeoSet::endEdit() {
  if ((flags & kABTree) || abTree) buildAB();
}

namespace {

// Appends from's elements, or n zero elements when from is missing; the
// array is copied first while another holds it (or it is from itself).
template <class A, class T>
void append(eRef<A>& to, A* from, int n, const T& zero) {
  if (!to) return;
  const eRef<A> keep = from;  // from may be the array replaced below
  if (to.get() == from || to->getRefCount() > 1) {
    eCloner c;
    to = cast<A>(c.clone(to.get()));
  }
  if (from)
    to->add(from);
  else
    to->addFill(n, zero);
}

}  // namespace

void eGeoSet::add(eGeoSet* other) {
  beginEdit(0);
  const int old = numVerts, n = other->numVerts;
  const int otherIndices = other->indices ? other->indices->count : n;
  const int otherTris = other->computeNumTris();
  if (indices) {
    // An unindexed other adds its vertices in order.
    append(indices, other->indices.get(), otherIndices, u16(0));
    const int from = indices->count - otherIndices;
    for (int i = 0; i < otherIndices; ++i)
      indices->data[from + i] = static_cast<u16>((other->indices ? indices->data[from + i] : i) + old);
  }
  numVerts = old + n;
  // A triangle list added to strips becomes strips of one triangle each.
  if (strips) append(strips, other->strips.get(), otherTris, u16(3));
  append(normals[0], other->normals[0].get(), n, ePoint3(0, 0, 0));
  append(points[0], other->points[0].get(), n, ePoint3(0, 0, 0));
  append(colors, other->colors.get(), n, eRGBAColor{0, 0, 0, 0});
  for (int i = 0; i < numTexSets; ++i) append(texCoords[i], other->texCoords[i].get(), n, ePoint2(0, 0));
  endEdit();
}

namespace {

// The array holding element[indices[i]] for every i.
template <class A>
void expand(eRef<A>& r, const eGeoArray<u16>& indices) {
  if (!r || r->count == 0 || indices.count == 0) return;
  A* fresh = new A(indices.count);
  for (int i = 0; i < indices.count; ++i) fresh->data[i] = r->data[indices.data[i]];
  r = fresh;
}

}  // namespace

void eGeoSet::deindex() {
  if (!indices) return;
  setVertexCount(numVerts);
  if (flags & kPoints) expand(points[0], *indices);
  if (flags & kNormals) expand(normals[0], *indices);
  if (flags & kColors) expand(colors, *indices);
  if (flags & kTexCoords)
    for (int i = 0; i < numTexSets; ++i) expand(texCoords[i], *indices);
  numVerts = indices->count;
  if (legacyModifier) legacyModifier->deindex(indices);
  indices = nullptr;
  endEdit();
}

void eGeoSet::destripify() {
  if (!strips) return;
  eGeoArray<u16>* list = new eGeoArray<u16>(3 * computeNumTris());
  int k = 0;
  forEachTri([&](int a, int b, int c) {
    list->data[k++] = static_cast<u16>(a);
    list->data[k++] = static_cast<u16>(b);
    list->data[k++] = static_cast<u16>(c);
  });
  indices = list;
  strips = nullptr;
}

void eGeoSet::flip() {
  if (!indices || numVerts == 0) return;
  destripify();
  own(indices);
  for (int t = 0; t + 2 < indices->count; t += 3) std::swap(indices->data[t], indices->data[t + 2]);
}

void eGeoSet::resetXform(const eSRP& srp) {
  const eMatrix4 m = srp.toMatrix4();
  beginEdit(0);
  eCloner c;
  e3fXArray* p = c.clone(points[curBuffer]);
  e3fXArray* n = c.clone(normals[curBuffer]);
  for (int i = 0; p && i < p->count; ++i) p->data[i] = m.xform43(p->data[i]);
  for (int i = 0; n && i < n->count; ++i) {
    const ePoint3& v = n->data[i];
    ePoint4 w(m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
              m[2] * v.x + m[6] * v.y + m[10] * v.z, m[3] * v.x + m[7] * v.y + m[11] * v.z);
    w.unify();
    n->data[i] = ePoint3(w.x, w.y, w.z);
  }
  points[0] = p;
  normals[0] = n;
  if (srp.scale < 0) flip();
  endEdit();
}

// ---- Box tree ----

void eGeoSet::setABArray(eGeoArray<eABB>* tree) {
  flags = tree ? flags | kABTree : flags & ~kABTree;
  abTree = tree;
}

void eGeoSet::triCorners(u32 entry, int corner[3]) const {
  const int p = static_cast<int>(entry & ~(kLeaf | kOddTri));
  const int odd = entry & kOddTri ? 1 : 0;
  corner[0] = vertex(p);
  corner[1] = vertex(p + 1 + odd);
  corner[2] = vertex(p + 2 - odd);
}

eBox3 eGeoSet::triBox(u32 entry) const {
  int c[3];
  triCorners(entry, c);
  const e3fXArray& pos = *getPointArray();
  eBox3 b(pos[c[0]], pos[c[0]]);
  for (int i = 1; i < 3; ++i) grow(b, pos[c[i]], pos[c[i]]);
  const ePoint3 one(1, 1, 1);
  return eBox3(b.min - one, b.max + one);
}

eBox3 eGeoSet::computeBound(const eGeoArray<u32>& tris, int first, int last) const {
  eBox3 b = triBox(tris[first]);
  for (int i = first + 1; i <= last; ++i) {
    const eBox3 t = triBox(tris[i]);
    grow(b, t.min, t.max);
  }
  return b;
}

int eGeoSet::longestAxis(const eBox3& b) {
  const ePoint3 e = b.max - b.min;
  if (e.z > e.x && e.z > e.y) return 2;
  return e.y > e.x ? 1 : 0;
}

bool eGeoSet::isPositive(int axis, float mid, const eGeoArray<u32>& tris, int k) const {
  const eBox3 b = triBox(tris[k]);
  return 0.5f * (b.min[axis] + b.max[axis]) > mid;
}

int eGeoSet::classify(eGeoArray<u32>& tris, int first, int last, const eBox3& bound) const {
  const int axis = longestAxis(bound);
  const float mid = 0.5f * (bound.min[axis] + bound.max[axis]);
  int j = first, i = last;
  while (j <= i) {
    if (isPositive(axis, mid, tris, j))
      std::swap(tris[j], tris[i--]);
    else
      ++j;
  }
  return i >= first && i < last ? i : (first + last) / 2;
}

u32 eGeoSet::buildFromIndexedTriSet(eGeoArray<u32>& tris, int& next, int first, int last) {
  // Depth first without recursion: the second range waits on the stack while
  // the first is numbered, so node numbers come out as a recursive build gives.
  // The build depth counts the steps a recursive build would have entered.
  struct Range {
    int first, last;
    u32* ref;
    int depth;
  };
  u32 root;
  eArray<Range> todo;
  todo.add({first, last, &root, 1});
  const int outside = _buildDepth;
  while (!todo.isEmpty()) {
    const Range r = todo.pop();
    _buildDepth = outside + r.depth;
    if (r.first == r.last) {
      *r.ref = tris[r.first] | kLeaf;
      continue;
    }
    const eBox3 bound = computeBound(tris, r.first, r.last);
    const int node = next++;
    eABB& n = abTree->data[node];
    const ePoint3 one(1, 1, 1);
    n.min = bound.min - one;
    n.max = bound.max + one;
    *r.ref = static_cast<u32>(node);
    const int split = classify(tris, r.first, r.last, bound);
    todo.add({split + 1, r.last, &n.second, r.depth + 1});
    todo.add({r.first, split, &n.first, r.depth + 1});
  }
  _buildDepth = outside;
  return root;
}

void eGeoSet::buildAB() {
  int n = computeNumTris();
  if (strips) {
    n = 0;
    for (int k = 0; k < strips->count; ++k) n += strips->data[k] > 2 ? strips->data[k] - 2 : 0;
  }
  if (n < 2) {
    abTree = nullptr;
    return;
  }
  eGeoArray<u32> tris(n);
  if (strips) {
    int s = 0, t = 0;
    for (int k = 0; k < strips->count; ++k) {
      const int len = strips->data[k];
      for (int j = 2; j < len; ++j) tris[t++] = static_cast<u32>(s + j - 2) | (j & 1 ? kOddTri : 0);
      s += len;
    }
  } else {
    for (int t = 0; t < n; ++t) tris[t] = static_cast<u32>(3 * t);
  }
  abTree = new eGeoArray<eABB>(n - 1);
  int next = 0;
  buildFromIndexedTriSet(tris, next, 0, n - 1);
}
