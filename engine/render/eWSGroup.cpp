#include "engine/render/eWSGroup.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>

#include "engine/render/eDrawContext.h"
#include "engine/render/eEnvironment.h"
#include "engine/render/eMaterial.h"
#include "engine/scene/eScene.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/eArchive.h"
#include "foundation/errors.h"

E_REGISTER(eWSGroup, eGroup, 0x754);
E_REGISTER(eWSGroupCtrl, eNode, 0x7546);

int eWSGroup::_InstanceCount = 0;

namespace {

// How near 1 a mesh's alpha must be for it to be batched.
constexpr float kOpaqueEnough = 1.0f / 128.0f;

// A 13-bit identity of a map's uploaded texture, 0 when it is not uploaded.
// Device records are 32-byte aligned: their low five address bits say nothing.
u32 textureIdentity(const eMaterial* m, int map) {
  const eTexture* t = m->getMap(map);
  const eBitmap* b = t ? t->getTexImage() : nullptr;
  if (!b || !b->native) return 0;
  const u32 id = static_cast<u32>(reinterpret_cast<std::uintptr_t>(b->native) >> 5) & 0x1FFF;
  return id ? id : 1;
}

bool batchable(eNode* child) {
  if (!child->instanceOf(&eTriMesh::_TypeInfo) || child->getALBox()) return false;
  if (!(std::fabs(child->getAlpha() - 1.0f) <= kOpaqueEnough)) return false;
  const eMaterial* m = static_cast<eTriMesh*>(child)->getMaterial();
  return m && m->getMaterialState() && !m->getMaterialState()->isA3DEnabled();
}

bool hasOmniLight(const eEnvironment* env) {
  for (const eLight* l : env->lights)
    if (l && !l->isInfinity()) return true;
  return false;
}

class eCreateWSGroups : public eTraverseAction {
 public:
  int action(eNode* node) override {
    if (!node->instanceOf(&eGroup::_TypeInfo) || node->instanceOf(&eScene::_TypeInfo)) return kContinue;
    if (node->getALBox() || node->getAlpha() != 1.0f) return kSkip;
    const eTypeInfo* type = node->getType();
    if (type != &eGroup::_TypeInfo && type != &eEnvironment::_TypeInfo) return kSkip;
    if (type == &eEnvironment::_TypeInfo) {
      const eEnvironment* env = static_cast<eEnvironment*>(node);
      const eGroup* parent = env->getParent();
      if (!(parent && parent->instanceOf(&eScene::_TypeInfo)) && (env->hasFog() || hasOmniLight(env))) return kSkip;
    }
    eGroup* group = static_cast<eGroup*>(node);
    eRef<eWSGroup> ws;
    for (int i = 0; i < group->numChildren();) {
      eNode* child = group->getIthChild(i);
      if (!batchable(child)) {
        ++i;
        continue;
      }
      if (!ws) {
        ws = new eWSGroup;
        ws->setName(WS_GROUP_NAME);
      }
      eTriMesh* mesh = static_cast<eTriMesh*>(child);
      ws->attachChild(mesh, -1);  // leaves the group: the next child takes index i
      mesh->getGeoSet()->enableColorClipBugFix();
      ++numMeshesReattached;
    }
    if (ws) {
      group->attachChild(ws, -1);
      ++numWSGroups;
    }
    return kContinue;
  }

  int numWSGroups = 0;
  int numMeshesReattached = 0;
};

// Groups that came from the archive draw with the colour-clip layout too.
class SetupColorClipBugFix : public eTraverseAction {
 public:
  int action(eNode* node) override {
    if (node->instanceOf(&eWSGroup::_TypeInfo)) {
      eGroup* g = static_cast<eGroup*>(node);
      for (int i = 0; i < g->numChildren(); ++i)
        if (g->getIthChild(i)->instanceOf(&eTriMesh::_TypeInfo))
          static_cast<eTriMesh*>(g->getIthChild(i))->getGeoSet()->enableColorClipBugFix();
      return kContinue;
    }
    if (node->instanceOf(&eTransform::_TypeInfo) && !node->instanceOf(&eScene::_TypeInfo)) return kSkip;
    return kContinue;
  }
};

eWSGroupCtrl* newCtrl(u32 pass) {
  eWSGroupCtrl* c = new eWSGroupCtrl;
  c->setFlags(eNode::kDrawPass1, false);
  c->setFlags(pass | eNode::kDrawAnyPass, true);
  return c;
}

void drawMesh(eDrawContext* ctx, eTriMesh* mesh, int map) {
  eGeoSet* gs = mesh->getGeoSet();
  if (map == 0 && mesh->getModifier()) mesh->getModifier()->updateGeometry(gs, ctx);
  ctx->numTriangles += gs->computeNumTris();
  if (gs->getIndexArray()) ctx->numIndices += gs->getIndexArray()->count;
  ctx->numVertices += gs->getNumVerts();
  gs->draw(ctx, map);
}

}  // namespace

// ---- eWSGroup ----

eWSGroup::eWSGroup() {
  ++_InstanceCount;
  flags |= kDrawPass1 | kDrawAnyPass;
}

eWSGroup::~eWSGroup() { --_InstanceCount; }

void eWSGroup::serialize(eArchive& ar) {
  eGroup::serialize(ar);
  ar << childPassBits;
}

void eWSGroup::notifyChildDrawPassChanged() { childPassBits = computeChildrenDrawPassSum(); }

void eWSGroup::innerDraw(eDrawContext* dc) {
  cullState = dc->cullState;
  if (eisKeyToggled('R'))
    eGroup::innerDraw(dc);
  else
    eDrawContext_scheduleWS(this);
}

void eWSGroup::postBegin() {
  if (_InstanceCount == 0 || !eScene::current()) return;
  eGroup* env = findGlobalEnvIfPresentOrGetScene();
  const eRef<eWSGroupCtrl> opaque = newCtrl(kDrawPass1);
  const eRef<eWSGroupCtrl> blended = newCtrl(kDrawPass2);
  // The opaque batches draw just before the stencil shadows.
  eNode* shadows = nullptr;
  for (int i = 0; i < env->numChildren() && !shadows; ++i)
    if (eNode* c = env->getIthChild(i); c->getName() == "$ShadowManager") shadows = c;
  env->attachChild(opaque, shadows ? env->indexOfChild(shadows) : -1);
  env->attachChild(blended, 0);
  SetupColorClipBugFix setup;
  eScene::current()->traverse(setup);
}

// ---- eWSGroupCtrl ----

eWSGroupCtrl::eWSGroupCtrl() {
  flags |= kDrawPass1 | kDrawAnyPass;
  flags &= ~kUpdated;
}

void eWSGroupCtrl::innerDraw(eDrawContext* dc) {
  if (!hasFlags(kDrawPass1)) {
    eDrawContext_flushWS(dc, 1);
    return;
  }
  eDrawContext_sortWS(dc);
  eDrawContext_flushWS(dc, 0);
  // Without the pass split everything draws in this one pass.
  if (!(dc->drawPassMask & kDrawPasses)) eDrawContext_flushWS(dc, 1);
}

// ---- Building ----

void createWSGroups(eNode* root) {
  if (eWSGroup::_InstanceCount > 0) return;
  std::cout << "INFO: building eWSGroup(s)..." << std::endl;
  eCreateWSGroups build;
  root->traverse(build);
  std::cout << "createWSGroups: _numWSGroups: " << build.numWSGroups
            << ", _numMeshesReattched: " << build.numMeshesReattached << std::endl;
}

// ---- Scheduler ----

eWSBatches& wsBatches() {
  static eWSBatches b;
  return b;
}

u32 wsSortKey(const eTriMesh* mesh, bool needsClip) {
  const eMaterial* m = mesh->getMaterial();
  if (!m) return 1u << 30 | (needsClip ? 8u : 0u);
  u32 key = (m->physicProp().surfaceType & ePhysicProp::kWater) ? 0 : 1u << 30;
  const int maps = m->getNumMaps();
  if (maps >= 2)
    key |= textureIdentity(m, 0) << 17 | textureIdentity(m, 1) << 4;
  else if (maps == 1)
    key |= textureIdentity(m, 0) << 4;
  if (needsClip) key |= 8;
  if (m->isAlphaTestEnabled()) key |= 4;
  return key | m->getTranspMode();
}

void eDrawContext_scheduleWS(eWSGroup* group) {
  eWSBatches& b = wsBatches();
  if (b.numGroups >= eWSBatches::kMaxGroups) errorf("WSGroup buffer overrun.");
  b.groups[b.numGroups++] = group;
}

void insertMesh(eTriMesh* mesh, int needsClip) {
  eWSBatches& b = wsBatches();
  const int list = mesh->hasFlags(eNode::kDrawPass1) ? 0 : 1;
  if (b.numMeshes[list] >= eWSBatches::kMaxMeshes) {
    if (list == 0) errorf("WS mesh buffer DP1 overrun.");
    errorf("WS mesh buffer DP2 overrun.");
  }
  b.meshes[list][b.numMeshes[list]++] = {mesh, wsSortKey(mesh, needsClip != 0)};
}

int eWSMeshInfo_compare(const void* pa, const void* pb) {
  const eWSMeshInfo& a = *static_cast<const eWSMeshInfo*>(pa);
  const eWSMeshInfo& b = *static_cast<const eWSMeshInfo*>(pb);
  if (a.key != b.key) return a.key < b.key ? -1 : 1;
  return a.mesh < b.mesh ? -1 : a.mesh > b.mesh ? 1 : 0;
}

void eDrawContext_sortWS(eDrawContext* ctx) {
  eWSBatches& b = wsBatches();
  for (int g = 0; g < b.numGroups; ++g) {
    eWSGroup* group = b.groups[g];
    const bool inside = (group->cullState & eDrawContext::kCullMask) == eDrawContext::kCullInside;
    const u32 saved = ctx->cullState;
    for (int i = 0; i < group->numChildren(); ++i) {
      eNode* child = group->getIthChild(i);
      if (!child->hasFlags(eNode::kVisible | eNode::kEnabled) || !(child->getVisMask() & theVisMask)) continue;
      if (!child->instanceOf(&eTriMesh::_TypeInfo)) continue;
      eTriMesh* mesh = static_cast<eTriMesh*>(child);
      if (inside) {
        insertMesh(mesh, 0);
        continue;
      }
      const u32 r = ctx->vfSphereCull(mesh->getSphBound()) & eDrawContext::kCullMask;
      if (r == eDrawContext::kCullOutside) continue;
      if (r == eDrawContext::kCullInside) {
        insertMesh(mesh, 0);
        continue;
      }
      ctx->cullState = r;
      const u32 box = ctx->vfBoxCull(mesh->cleanBoxBound()) & eDrawContext::kCullMask;
      if (box != eDrawContext::kCullOutside) insertMesh(mesh, box == eDrawContext::kCullCrossing);
    }
    ctx->cullState = saved;
  }
  for (int list = 0; list < 2; ++list)
    std::qsort(b.meshes[list], static_cast<size_t>(b.numMeshes[list]), sizeof(eWSMeshInfo), eWSMeshInfo_compare);
  b.numGroups = 0;
}

void eDrawContext_flushWS(eDrawContext* ctx, int list) {
  eWSBatches& b = wsBatches();
  ets_setColorClipBugFix(true);
  ctx->transform = eScene::current();
  ctx->syncTransform();
  const eWSMeshInfo* e = b.meshes[list];
  const int n = b.numMeshes[list];
  for (int i = 0; i < n;) {
    eMaterial* m = e[i].mesh->getMaterial();
    const int maps = m ? m->getNumMaps() : 0;
    if (maps <= 1) {
      ctx->setMaterial(m, 0);
      drawMesh(ctx, e[i++].mesh, 0);
      continue;
    }
    // A run of one material, drawn map by map.
    int end = i + 1;
    while (end < n && e[end].mesh->getMaterial() == m) ++end;
    for (int map = 0; map < maps; ++map) {
      ctx->setMaterial(m, map);
      for (int j = i; j < end; ++j) drawMesh(ctx, e[j].mesh, map);
    }
    i = end;
  }
  b.numMeshes[list] = 0;
  ets_setColorClipBugFix(false);
}

void eDrawContext_discardWS() {
  eWSBatches& b = wsBatches();
  b.numGroups = 0;
  b.numMeshes[0] = b.numMeshes[1] = 0;
}
