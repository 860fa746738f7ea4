#include "engine/scene/geometry/ePhyTriMesh.h"

#include <algorithm>

#include "engine/scene/geometry/eGeoSet.h"
#include "engine/scene/eTransform.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/eArchive.h"
#include "foundation/errors.h"

E_REGISTER(ePhyTriMesh, eModifier, 0x3003);

template <>
constinit eTypeInfo eGeoArray<ePhyVertex>::_TypeInfo("eGeoArray<ePhyVertex>", 0xeeeeeee5, &eRefCounter::_TypeInfo,
                                                     &eGeoArray<ePhyVertex>::newObject, &eObject::handler, 0);
template <>
eObject* eGeoArray<ePhyVertex>::newObject() {
  return new eGeoArray<ePhyVertex>;
}
u32 eGeoArray_ePhyVertex_ClassID = eTypeInfo::registerTypeInfo(&eGeoArray<ePhyVertex>::_TypeInfo);

eMatrix4 ePhyTriMesh::_BoneMatrices[kMaxBones];

namespace {

// The four key bytes, then the weights (each 32 bits when wide).
void transfer(eArchive& ar, ePhyVertex& v, bool wide) {
  if (wide) {
    u32 w = u32(v.bone[0]) | u32(v.bone[1]) << 8 | u32(v.bone[2]) << 16 | u32(v.influences) << 24;
    ar << w;
    v = {{u8(w), u8(w >> 8), u8(w >> 16)}, u8(w >> 24), {v.weight[0], v.weight[1], v.weight[2]}};
  } else {
    ar << v.bone[0] << v.bone[1] << v.bone[2] << v.influences;
  }
  ar << v.weight[0] << v.weight[1] << v.weight[2];
}

// A compact record: tag; a new array follows as class uid (ignored), count
// and the elements of `bytes` each.
template <class A, class F>
void transferCompact(eRef<A>& ref, eArchive& ar, u32 uid, u32 bytes, F&& element) {
  s32 n = 0;
  if (ar.isLoading()) {
    bool isNew;
    eObject* o = static_cast<eObject*>(ar.readRef(eArchive::RefKind::object, isNew));
    if (!isNew) {
      ref = ar.castLoaded<A>(o);
      return;
    }
    ar << uid;
    ref = new A;
    ar.enterLoaded(static_cast<eObject*>(ref.get()), eArchive::RefKind::object);
    n = transferCount(ar, n, bytes);
    ref->resize(n);
  } else {
    if (ar.writeRef(static_cast<eObject*>(ref.get()))) return;
    n = ref->count;
    ar << uid << n;
  }
  for (int i = 0; i < ref->count; ++i) element(ref->data[i]);
}

}  // namespace

template <>
void eGeoArray<ePhyVertex>::serialize(eArchive& ar) {
  const s32 n = transferCount(ar, count, 16);
  if (ar.isLoading()) resize(n);
  for (int i = 0; i < count; ++i) transfer(ar, data[i], true);
}

void transfer3fXArray(eRef<e3fXArray>& ref, eArchive& ar) {
  if (ar.isLoading()) return serialize3fXArray(ref, ar);
  transferCompact(ref, ar, e3fXArray_ClassID, 16, [&](ePoint3& p) {
    float w = 0;
    ar << p << w;
  });
}

ePhyTriMesh::ePhyTriMesh(ePhyTriMesh& s, eCloner& c)
    : eModifier(s, c),
      mesh(c.clone(s.mesh)),
      skinVertices(s.skinVertices),
      skinSrcPoints(s.skinSrcPoints),
      skinSrcNormals(s.skinSrcNormals),
      next(c.clone(s.next)) {
  bones.resize(s.bones.length());
  for (const ePhyBone& b : s.bones) bones.add({c.clone(b.node), b.offset});
}

void ePhyTriMesh::serialize(eArchive& ar) {
  transferCompact(skinVertices, ar, eGeoArray_ePhyVertex_ClassID, 16, [&](ePhyVertex& v) { transfer(ar, v, false); });
  transferCount(ar, bones, 68);
  for (ePhyBone& b : bones) ar << b.node << b.offset;
  ar.discardObject();
  ar.serializeObject(mesh);
  transfer3fXArray(skinSrcNormals, ar);
  transfer3fXArray(skinSrcPoints, ar);
  if (ar.getVersion() >= kVersionNextModifier)
    ar << next;
  else if (ar.isLoading())
    next = nullptr;
  if (!ar.isLoading()) return;
  // A chain that came back here would never end, nor be freed.
  ar.notBeingRead(next, "counts");

  const char* name = mesh ? *mesh->getName() : "";
  if (bones.length() > kMaxBones) errorf("%s: too many matrices %i [max %i]", name, bones.length(), kMaxBones);
  // Skinning reads one matrix per named bone: every name must lie in the table.
  if (!skinVertices) return;
  for (int i = 0; i < skinVertices->count; ++i) {
    const ePhyVertex& v = skinVertices->data[i];
    if (v.influences < 1 || v.influences > 3)
      ar.broken("%s: skin vertex %d has %d bone influences (1 to 3 allowed).", name, i, v.influences);
    for (int j = 0; j < v.influences; ++j)
      if (v.bone[j] >= bones.length())
        ar.broken("%s: skin vertex %d uses bone %d, but the mesh has %d bones.", name, i, v.bone[j], bones.length());
  }
}

void ePhyTriMesh::handSkinDataTo(eGeoSet* gs) {
  gs->setPhyVertexArray(skinVertices);
  gs->setSkinSrcPointArray(skinSrcPoints);
  gs->setSkinSrcNormalArray(skinSrcNormals);
  gs->updateBonesCount();
  setSkinData(nullptr, nullptr, nullptr);
}

void ePhyTriMesh::evalState(eGeoSet* gs) {
  if (next) next->evalState(gs);
  eTransform* parent = mesh ? mesh->getParentTransform() : nullptr;
  const eMatrix4 w = parent ? parent->getWorldSRP().toInverseMatrix4() : eMatrix4(eCtorIDENTITY);
  // Loading refuses tables beyond the matrix table; a built one is cut there.
  for (int i = 0, n = std::min(bones.length(), kMaxBones); i < n; ++i) {
    const ePhyBone& b = bones[i];
    _BoneMatrices[i] = b.node ? w * (b.node->getWorldSRP().toMatrix4() * b.offset) : w * b.offset;
  }
  skinning(gs, _BoneMatrices);
}

namespace {

// The vertices first .. last - 1, each with N influences. Bone numbers are
// masked into the table (loaded records were checked against the bone count).
template <int N>
void skinRun(const ePhyVertex* v, const ePoint3* sp, const ePoint3* sn, ePoint3* op, ePoint3* on, int first, int last,
             const eMatrix4* m) {
  for (int k = first; k < last; ++k) {
    const ePhyVertex& r = v[k];
    const eMatrix4& b0 = m[r.bone[0] & (ePhyTriMesh::kMaxBones - 1)];
    ePoint3 p = b0.xform43(sp[k]) * r.weight[0];
    ePoint3 n = on ? b0.xform33(sn[k]) * r.weight[0] : p;
    for (int j = 1; j < N; ++j) {
      const eMatrix4& b = m[r.bone[j] & (ePhyTriMesh::kMaxBones - 1)];
      p += b.xform43(sp[k]) * r.weight[j];
      if (on) n += b.xform33(sn[k]) * r.weight[j];
    }
    op[k] = p;
    if (on) on[k] = n;
  }
}

}  // namespace

void ePhyTriMesh::skinning(eGeoSet* gs, eMatrix4* m) {
  const eGeoArray<ePhyVertex>* skin = gs->getPhyVertexArray();
  e3fXArray* outP = gs->getPointArray();
  e3fXArray* outN = gs->getNormalArray();
  if (!skin || !outP) return;
  // A chained modifier has just written the current buffers: they are the source.
  const e3fXArray* srcP = !next && gs->getSkinSrcPointArray() ? gs->getSkinSrcPointArray() : outP;
  const e3fXArray* srcN = !next && gs->getSkinSrcNormalArray() ? gs->getSkinSrcNormalArray() : outN;
  if (outN && (!srcN || srcN->count < outN->count)) outN = nullptr;
  // Never past any array: the runs end at the shortest.
  int total = skin->count;
  for (const e3fXArray* a : {static_cast<const e3fXArray*>(outP), srcP, static_cast<const e3fXArray*>(outN)})
    if (a && a->count < total) total = a->count;
  const ePoint3* sn = outN ? srcN->data : nullptr;
  ePoint3* on = outN ? outN->data : nullptr;
  const int end1 = std::min(total, gs->getBonesCount(1));
  const int end2 = std::min(total, end1 + gs->getBonesCount(2));
  const int end3 = std::min(total, end2 + gs->getBonesCount(3));
  skinRun<1>(skin->data, srcP->data, sn, outP->data, on, 0, end1, m);
  skinRun<2>(skin->data, srcP->data, sn, outP->data, on, end1, end2, m);
  skinRun<3>(skin->data, srcP->data, sn, outP->data, on, end2, end3, m);
}

namespace {

class UnrefPhysiqueBones : public eTraverseAction {
 public:
  int action(eNode* node) override {
    if (auto* mesh = dynamic_cast<eTriMesh*>(node))
      if (auto* skin = dynamic_cast<ePhyTriMesh*>(mesh->getModifier())) skin->getBones().empty();
    return kContinue;
  }
};

}  // namespace

void ePhyTriMesh::deindex(const eGeoArray<u16>* idx) {
  if (idx && idx->count > 0) {
    deindexArray(skinVertices, *idx);
    deindexArray(skinSrcPoints, *idx);
    deindexArray(skinSrcNormals, *idx);
  }
  if (next) next->deindex(idx);
}

void ePhyTriMesh::unrefPhysiqueBones(eNode* root) {
  UnrefPhysiqueBones a;
  root->traverse(a);
}
