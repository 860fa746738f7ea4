#include "script/model/eModel.h"

#include <cstring>
#include <iostream>

#include "engine/anim/eLeafCtrl.h"
#include "engine/anim/eSRPCombineCtrl.h"
#include "engine/scene/content/compileScene.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/eScene.h"
#include "engine/scene/eTraverseAction.h"
#include "foundation/console.h"
#include "foundation/errors.h"
#include "foundation/eFS.h"
#include "script/model/eModelCache.h"
#include "script/runtime/Script.h"
#include "sound/eSndEmiterShapes.h"

E_REGISTER(eSkinModelMod, ePhyTriMesh, 0x8080);
E_REGISTER(eModel, eRefCounter, eTypeInfo::kNoUID);

eModelCache* eSkinModelMod_ActiveModelCache = nullptr;

void collect(eNode* root, eArray<eNode*>& out, const eTypeInfo* type) {
  walkNodes(root, [&](eNode* n) {
    if (n->instanceOf(type)) out.add(n);
    return eTraverseAction::kContinue;
  });
}

void eSkinModelMod::evalState(eGeoSet* gs) {
  if (eModifier* next = getNext()) next->evalState(gs);
  eModelCache* cache = eSkinModelMod_ActiveModelCache;
  for (int i = 0, n = std::min(bones.length(), kMaxBones); i < n; ++i)
    _BoneMatrices[i] = cache ? cache->boneMatrix(bones[i].xform) * bones[i].offset : bones[i].offset;
  skinning(gs, _BoneMatrices);
}

eModel::eModel() {
  std::memset(virtualXforms, 0xFF, sizeof virtualXforms);
}

namespace {

// Index of t in list, 0 when absent or null.
int findTransform(eArray<eTransform*>& list, eTransform* t) {
  for (int i = 0; t && i < list.length(); ++i)
    if (list[i] == t) return i;
  return 0;
}

int findAndMarkTransform(eArray<int>& marks, eArray<eTransform*>& list, eTransform* t) {
  const int k = findTransform(list, t);
  marks[k] = k;
  return k;
}

bool transparent(eMaterial* m) { return m && m->getTranspMode() != 0; }

// A leaf controller without keys holding v.
template <class K>
eLeafCtrl<K>* constant(const typename K::Value& v) {
  eLeafCtrl<K>* c = new eLeafCtrl<K>;
  c->constValue = v;
  return c;
}

}  // namespace

eCtrl<float>* eModel::convertAlphaCtrl(eNode* node) {
  for (int step = 0; node && step < 2; ++step) {
    if (eCtrl<float>* c = node->getVisCtrl()) return c;
    if (node->getAlpha() != 1.0f) return constant<eFloatKey>(node->getAlpha());
    node = node->getParent();
    if (!node || node->getType() != &eGroup::_TypeInfo) return nullptr;
  }
  return nullptr;
}

void eModel::load(const eString& modelName, Script* script) {
  const eString path = eFS::getBuildPath() + "actors\\" + modelName + ".ar";
  eRef<eNode> root;
  if (eFS::exists(path)) root = eScene::loadXref(*path);
  eTransform* t = root && root->instanceOf(&eTransform::_TypeInfo) ? static_cast<eTransform*>(root.get()) : nullptr;
  if (!t) errorf("%s: actor not found", *modelName);
  build(modelName, script, t);
}

void eModel::build(const eString& modelName, Script* script, eTransform* root) {
  if (root->instanceOf(&eGroup::_TypeInfo)) eProxy::uploadProxies(root, 0xFFFFFFFF, true);
  name = modelName;
  lightAmbient = {0.1f, 0.1f, 0.1f, 0};
  lightColor[0] = {0.582f, 0.505f, 0.423f, 0};
  lightColor[1] = {0.671f, 0.588f, 0.465f, 0};
  lightColor[2] = {1.5f, 1.5f, 1.5f, 0};
  lightVector[0] = {-0.402f, -94.0004f, -28.059f, 0};
  lightVector[1] = {63.329f, 58.9264f, 19.145f, 0};
  lightVector[2] = {-51.026f, 0, 27.598f, 0};

  if (eNode* e = findNode(root, &eSndEmiter::_TypeInfo)) {
    sndEmiter = static_cast<eSndEmiter*>(e);
    e->detach();
    sndEmiter->updateEveryFrame = false;
  } else {
    eSndEmiterOmni* omni = new eSndEmiterOmni;
    omni->setRadiuses(500, 2000);
    sndEmiter = omni;
  }
  convertOverallColorToPerVertexColor(root, ePoint4(1, 1, 1, 1));

  eArray<eNode*> found;
  collect(root, found, &eTransform::_TypeInfo);
  eArray<eTransform*> T;
  for (eNode* n : found) T.add(static_cast<eTransform*>(n));
  if (T.length() > kMaxXforms) errorf("%s: Too many xforms. max: %i, got: %i.", *name, kMaxXforms, T.length());
  eArray<int> mark;
  for (int i = 0; i < T.length(); ++i) mark.add(-1);

  found.empty();
  collect(root, found, &eTriMesh::_TypeInfo);
  eArray<eTriMesh*> sorted;
  for (int pass = 0; pass < 2; ++pass) {
    for (eNode* n : found)
      if (transparent(static_cast<eTriMesh*>(n)->getMaterial()) == (pass == 1)) sorted.add(static_cast<eTriMesh*>(n));
    if (pass == 0) numOpaqueMeshes = static_cast<s16>(sorted.length());
  }
  numTransparentMeshes = static_cast<s16>(sorted.length() - numOpaqueMeshes);
  mark[0] = 0;

  for (eTriMesh* tm : sorted) {
    eModelMesh r;
    r.geoSet = tm->getGeoSet();
    r.material = tm->getMaterial();
    r.alphaCtrl = convertAlphaCtrl(tm);
    if (eModifier* mod = tm->getModifier()) {
      if (!mod->instanceOf(&ePhyTriMesh::_TypeInfo))
        errorf("%s: unsupported modifier '%s'.", *name, mod->getType()->getName());
      ePhyTriMesh* phy = static_cast<ePhyTriMesh*>(mod);
      eSkinModelMod* skin = new eSkinModelMod;
      skin->setNext(phy->getNext());
      for (ePhyBone& b : phy->getBones()) skin->bones.add({findAndMarkTransform(mark, T, b.node), b.offset});
      r.skinMod = skin;
      r.xform = 0;
    } else {
      r.xform = static_cast<u8>(findAndMarkTransform(mark, T, tm->getParentTransform()));
    }
    // The index is narrowed once the kept transforms are renumbered below.
    r.visBits = 1;
    meshes.add(r);
    meshNames.add(tm->getName());
  }
  // Mesh transforms before renumbering, kept wide.
  eArray<int> meshXform;
  for (int i = 0; i < sorted.length(); ++i)
    meshXform.add(meshes[i].skinMod ? 0 : findTransform(T, sorted[i]->getParentTransform()));

  eArray<int> P;
  P.add(0);
  for (int i = 1; i < T.length(); ++i) {
    P.add(findTransform(T, T[i]->getParentTransform()));
    if (mark[i] != -1 || T[i]->getName().startsWith("+"))
      for (int j = i; j > 0; j = P[j]) mark[j] = j;
  }

  int keptCount = 0;
  for (int m : mark) keptCount += m != -1;
  if (keptCount > kMaxKeptXforms)
    errorf("%s: Too many kept xforms. max: %i, got: %i.", *name, kMaxKeptXforms, keptCount);
  eArray<eTransform*> kept;
  for (int i = 0; i < T.length(); ++i) {
    if (mark[i] == -1) continue;
    eModelXform x;
    eTransform* t = T[i];
    if (eCtrl<eSRP>* own = t->getSRPCtrl()) {
      x.ctrl = own;
    } else {
      eSRPCombineCtrl* c = new eSRPCombineCtrl;
      const eSRP& l = t->getLocalSRP();
      c->sclCtrl = constant<eFloatKey>(l.scale);
      c->rotCtrl = constant<eRotationKey>(l.rotation);
      c->posCtrl = constant<ePoint3Key>(l.position);
      x.ctrl = c;
    }
    x.alphaCtrl = convertAlphaCtrl(t);
    x.parent = static_cast<u8>(mark[P[i]]);
    x.billboard = std::strstr(*t->getName(), "billboard") != nullptr;
    x.independentTime = std::strstr(*t->getName(), "independentTime") != nullptr;
    xforms.add(x);
    xformNames.add(t->getName());
    kept.add(t);
    mark[i] = kept.length() - 1;
  }
  for (int i = 0; i < meshes.length(); ++i) {
    eModelMesh& m = meshes[i];
    if (m.skinMod)
      for (eSkinModelMod::Bone& b : m.skinMod->bones) b.xform = mark[b.xform];
    else
      m.xform = static_cast<u8>(mark[meshXform[i]]);
  }
  if (ePivot* pivot = root->instanceOf(&ePivot::_TypeInfo) ? static_cast<ePivot*>(root) : nullptr)
    for (const eRef<eTrack>& t : pivot->getPlayer().tracks) tracks.add(t);
  linkRefs(script, root, kept, sorted);
}

void eModel::linkRefs(Script* script, eNode* root, eArray<eTransform*>& kept, eArray<eTriMesh*>& sorted) {
  shadowMesh = -1;
  for (int i = 0; i < meshNames.length(); ++i)
    if (meshNames[i].startsWith("Zub-shadow")) {
      shadowMesh = i;
      meshes[i].visBits = addVisBit(meshes[i].visBits, 0x8000);
      break;
    }
  const int n = script ? script->modelNodeRefs.length() : 0;
  if (n > kMaxModelNodeRefs) errorf("Too many modelNodeRefs, max: %i, got: %i.", kMaxModelNodeRefs, n);
  for (int i = 0; i < n; ++i) {
    const u16 bit = static_cast<u16>(0x0002 << i);
    const char* p = *script->modelNodeRefs[i].path;
    for (;;) {
      while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
      const char* comma = std::strchr(p, ',');
      const char* end = comma ? comma : p + std::strlen(p);
      while (end > p && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\n' || end[-1] == '\r')) --end;
      linkRef(*eString(p).left(static_cast<int>(end - p)), bit, root, false, kept, sorted);
      if (!comma) break;
      p = comma + 1;
    }
  }
  linkRef("*_low / *", 0x2000, root, true, kept, sorted);
  linkRef("*_high / *", 0x4000, root, true, kept, sorted);

  for (eModelXform& x : xforms) x.visBits = 0;
  for (int i = 0; i < meshes.length(); ++i) {
    eModelMesh& m = meshes[i];
    if (m.skinMod)
      for (const eSkinModelMod::Bone& b : m.skinMod->bones) markAndPropagateVisBitUp(b.xform, m.visBits);
    else
      markAndPropagateVisBitUp(m.xform, m.visBits);
  }
}

void eModel::linkRef(const char* pattern, u16 bit, eNode* root, bool optional, eArray<eTransform*>& kept,
                     eArray<eTriMesh*>& sorted) {
  bool matched = false;
  for (int i = 0; i < meshes.length(); ++i)
    if (strmatch(*meshNames[i], pattern)) {
      meshes[i].visBits = addVisBit(meshes[i].visBits, bit);
      matched = true;
    }
  for (int i = 0; i < kept.length(); ++i) {
    if (!strmatch(*xformNames[i], pattern)) continue;
    matched = true;
    eArray<eNode*> under;
    collect(kept[i], under, &eTriMesh::_TypeInfo);
    for (eNode* n : under)
      for (int k = 0; k < sorted.length(); ++k)
        if (sorted[k] == n) meshes[k].visBits = addVisBit(meshes[k].visBits, bit);
  }
  (void)root;  // the scene dump of a failed match writes nothing in this build
  if (!matched && !optional) {
    errorf("Mesh '%s' not found in model '%s'.", pattern, *name);
  }
}

void eModel::markAndPropagateVisBitUp(int i, u16 bits) {
  while (i > 0) {
    xforms[i].visBits |= bits;
    i = xforms[i].parent;
  }
  xforms[0].visBits |= bits;
}

int eModel::findXform(const eString& xform) const {
  for (int i = 0; i < xformNames.length(); ++i)
    if (xformNames[i] == xform) return i;
  return -1;
}

int eModel::findXformChecked(const eString& xform) {
  const int i = findXform(xform);
  if (i < 0) {
    dump(std::clog);
    errorf("no '%s' xform in model '%s'.", *xform, *name);
  }
  return i;
}

int eModel::getAnimByName(const eString& track) const {
  for (int i = 0; i < tracks.length(); ++i)
    if (tracks[i] && tracks[i]->name == track) return i;
  return -1;
}

void eModel::dump(std::ostream& os) {
  os << "--------------------------------------------------------------------" << eendl;
  dumpXforms(os);
  dumpMeshes(os);
}

void eModel::dumpXforms(std::ostream& os) {
  os << "model '" << *name << "': " << xforms.length() << " xforms" << eendl;
  if (!xforms.isEmpty()) recursiveDumpXforms(os, 0, 0);
}

void eModel::recursiveDumpXforms(std::ostream& os, int i, int depth) {
  for (int d = 0; d < depth; ++d) os << "  ";
  os << *xformNames[i];
  if (xforms[i].alphaCtrl) os << eyellow << " alphaCtrl" << enormal;
  os << eendl;
  for (int k = i + 1; k < xforms.length(); ++k)
    if (xforms[k].parent == i) recursiveDumpXforms(os, k, depth + 1);
}

void eModel::dumpMeshes(std::ostream& os) {
  os << "model '" << *name << "': " << meshes.length() << " meshes" << eendl;
  for (int i = 0; i < meshes.length(); ++i) {
    os << "  " << *meshNames[i];
    if (meshes[i].alphaCtrl) os << eyellow << " alphaCtrl" << enormal;
    os << eendl;
  }
}
