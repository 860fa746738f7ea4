#include "shell/build/validateEverything.h"

#include <iostream>

#include "engine/anim/eBezierSplineNode.h"
#include "engine/anim/eCtrl.h"
#include "engine/render/eLight.h"
#include "engine/render/eObserver.h"
#include "engine/render/eWSGroup.h"
#include "engine/scene/collision/eALBox.h"
#include "engine/scene/collision/eCylNode.h"
#include "engine/scene/collision/eSphNode.h"
#include "engine/scene/collision/eZone.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/content/eXRef.h"
#include "engine/scene/eScene.h"
#include "engine/scene/geometry/eBillboard.h"
#include "engine/scene/geometry/eGeometry.h"
#include "foundation/console.h"
#include "foundation/eAction.h"
#include "fx/particles/eParticleEmiter.h"
#include "game/camera/eCamera.h"
#include "script/model/eModelCache.h"
#include "script/runtime/Actor.h"
#include "sound/eSndEmiter.h"
#include "ui/menu/eMenu.h"

namespace {

constexpr s32 kHeroProxy = 1;
constexpr u32 kResolvedProxy = 0x10000;

void setUpdatable(eNode* n, bool on) { n->setFlags(eNode::kUpdated, on); }

// World SRP stored as world and previous world, the bounds marked dirty.
void placeWorld(eTransform* t, const eSRP& world) {
  t->setWorldSRP(world);
  t->setPrevWorldSRP(world);
  t->dirtySphBound();
}

bool isCameraMessage(const eString& m) {
  static const char* const names[] = {
      "blend_to_camera",     "blend_to_camera_bidir_search", "blend_to_camera_fwd_search",
      "blend_to_camera_bkw_search", "cut_to_camera",          "cut_to_camera_bidir_search",
      "cut_to_camera_fwd_search",   "cut_to_camera_bkw_search", "cut_to_game_camera",
      "blend_to_game_camera",       "look_at_zub",            "look_at",
      "look_at_nothing"};
  for (const char* n : names)
    if (m == n) return true;
  return false;
}

void validateScene(eValidateEverything& v, eScene* scene) {
  v.scene = scene;
  v.process_ePivot(scene, eSRP(eCtorIDENTITY), false);
  setUpdatable(scene, true);
}

}  // namespace

void eValidateEverything::process(eScene* s) { validateScene(*this, s); }

void validateEverything(eScene* scene) {
  eValidateEverything v;
  validateScene(v, scene);
}

bool eValidateEverything::process_eNode(eNode* n, const eSRP&, bool) {
  return n->getVisCtrl() != nullptr || n->getRefCount() > 1;
}

bool eValidateEverything::process_eLight(eNode* n, const eSRP&, bool) { return n->getVisCtrl() != nullptr; }
bool eValidateEverything::process_eModelProxy(eNode*, const eSRP&, bool) { return true; }
bool eValidateEverything::process_eListener(eNode*, const eSRP&, bool) { return true; }
bool eValidateEverything::process_eGroundTest(eNode*, const eSRP&, bool) { return true; }
bool eValidateEverything::process_eBezierSplineNode(eNode*, const eSRP&, bool) { return false; }
bool eValidateEverything::process_eHShape(eBoxZone*, const eSRP&, bool) { return false; }

bool eValidateEverything::process_targetProxy(eNode* n, const eSRP& w, bool d) { return process_eNode(n, w, d); }
bool eValidateEverything::process_eXRefProxy(eNode* n, const eSRP& w, bool d) { return process_targetProxy(n, w, d); }
bool eValidateEverything::process_eAnimBillboardProxy(eNode* n, const eSRP& w, bool d) {
  return process_targetProxy(n, w, d);
}

bool eValidateEverything::process_eSRPCtrl(eTransform* t) {
  eCtrl<eSRP>* ctrl = t->getSRPCtrl();
  if (!ctrl) return false;
  if (ctrl->isAnimated()) return true;
  t->setLocalSRP(ctrl->getValue(0.0f));
  t->setSRPCtrl(nullptr);
  return false;
}

bool eValidateEverything::process_eTransform(eNode* n, const eSRP& parentWorld, bool dynamic) {
  auto* t = static_cast<eTransform*>(n);
  const bool c = process_eSRPCtrl(t);
  const eSRP world = t->getLocalSRP() + parentWorld;
  placeWorld(t, world);
  const bool r = process_eGroup(t, world, dynamic || c);
  return c || r;
}

bool eValidateEverything::process_ePivot(eNode* n, const eSRP& parentWorld, bool dynamic) {
  auto* p = static_cast<ePivot*>(n);
  const eSRP base = p->hasFlags(eNode::kInheritTransform) ? parentWorld : eSRP(eCtorIDENTITY);
  const bool c = p != scene || process_eSRPCtrl(p);
  p->setLocalSRP(p->getInitialSRP());
  const eSRP world = p->getLocalSRP() + base;
  placeWorld(p, world);
  if (eALBox* box = p->getALBox()) box->setPos(world.position);
  const bool r = process_eGroup(p, world, dynamic || c);
  return c || r;
}

bool eValidateEverything::process_Actor(eNode* n, const eSRP& parentWorld, bool dynamic) {
  const bool s = static_cast<ePivot*>(n)->hasScript();
  const bool r = process_ePivot(n, parentWorld, dynamic || s);
  return s || r;
}

bool eValidateEverything::process_eBillboard(eNode* n, const eSRP& parentWorld, bool dynamic) {
  const bool m = static_cast<eBillboard*>(n)->getMode() == 0;
  const bool r = process_eTransform(n, parentWorld, dynamic || m);
  return m || r;
}

bool eValidateEverything::process_eProxy(eNode* n, const eSRP& parentWorld, bool dynamic) {
  auto* p = static_cast<eProxy*>(n);
  const bool resolved = p->numChildren() > 0 && p->hasFlags(kResolvedProxy);
  const bool k = !(resolved || p->getCategory() == kHeroProxy);
  const bool r = process_eTransform(n, parentWorld, dynamic || k);
  return k || r;
}

bool eValidateEverything::process_eObserver(eNode* n, const eSRP& w, bool) {
  process_eTransform(n, w, true);
  return true;
}
bool eValidateEverything::process_eSndEmiter(eNode* n, const eSRP& w, bool) {
  process_eTransform(n, w, true);
  return true;
}
bool eValidateEverything::process_eParticleEmiter(eNode* n, const eSRP& w, bool) {
  process_eGroup(n, w, true);
  return true;
}
bool eValidateEverything::process_eMenu(eNode* n, const eSRP& w, bool) {
  process_eGroup(n, w, true);
  return true;
}
bool eValidateEverything::process_eWSGroup(eNode* n, const eSRP& w, bool d) { return process_eGroup(n, w, d); }

bool eValidateEverything::process_eGeometry(eNode* n, const eSRP& parentWorld, bool dynamic) {
  auto* g = static_cast<eGeometry*>(n);
  if (process_eALBox(g, parentWorld)) return process_eNode(g, parentWorld, dynamic) || dynamic;
  return process_eNode(g, parentWorld, dynamic);
}

bool eValidateEverything::process_eSphNode(eNode* n, const eSRP& w, bool d) { return process_eGeometry(n, w, d); }

bool eValidateEverything::process_eCylNode(eNode* n, const eSRP& w, bool d) {
  static_cast<eGeometry*>(n)->dirtyBoxBound();
  return process_eGeometry(n, w, d);
}

bool eValidateEverything::process_eALBox(eGeometry* g, const eSRP& parentWorld) {
  eALBox* box = g->getALBox();
  if (!box) return false;
  if (g->hasFlags(eNode::kBoxBoundDirty)) {
    g->recomputeBoxBound();
    g->setFlags(eNode::kBoxBoundDirty, false);
  }
  const eBox3& bound = g->getBoxBound();
  if (bound.min.x <= bound.max.x) {
    eBox3 placed;
    parentWorld.toMatrix4().xform43(placed, bound);
    box->set(placed.min, placed.max);
  } else {
    std::cout << "WARNING: invalid box bound for " << "[" << g->getType()->getName() << "]: " << *g->getName()
              << eendl;
  }
  return true;
}

void eValidateEverything::convertCameraActions(eActionTable& table) {
  for (eAction& a : table.actions) {
    eRef<eRefCounter> target = a.target;
    auto* node = dynamic_cast<eNode*>(target.get());
    if (!node || !node->instanceOf(&eCamera::_TypeInfo) || !isCameraMessage(a.message)) continue;
    a.setTargetName("$observer");
    a.parameter = target;
  }
}

bool eValidateEverything::process_eBoxZone(eNode* n, const eSRP& parentWorld, bool) {
  auto* z = static_cast<eBoxZone*>(n);
  convertCameraActions(z->getEnterActions());
  convertCameraActions(z->getLeaveActions());
  if (eALBox* box = z->getALBox()) {
    eBox3 placed;
    parentWorld.toMatrix4().xform43(placed, z->box);
    box->set(placed);
  }
  return true;
}

bool eValidateEverything::process_eXRefManager(eNode* n, const eSRP&, bool) {
  for (const eRef<eXRefTarget>& target : static_cast<eXRefManager*>(n)->getTargets()) {
    if (!target->getScene()) continue;
    eValidateEverything v;
    validateScene(v, target->getScene());
  }
  return false;
}

bool eValidateEverything::process_eGroup(eNode* n, const eSRP& parentWorld, bool dynamic) {
  const eTypeInfo* const menu = &eMenu::_TypeInfo;
  const eTypeInfo* const emitter = &eParticleEmiter::_TypeInfo;
  auto* g = static_cast<eGroup*>(n);
  bool any = false;
  for (int i = 0; i < g->numChildren(); ++i) {
    eNode* c = g->getIthChild(i);
    bool r;
    if (c->instanceOf(&Actor::_TypeInfo)) r = process_Actor(c, parentWorld, dynamic);
    else if (c->instanceOf(&eXRefProxy::_TypeInfo)) r = process_eXRefProxy(c, parentWorld, dynamic);
    else if (c->instanceOf(&eAnimBillboardProxy::_TypeInfo)) r = process_eAnimBillboardProxy(c, parentWorld, dynamic);
    else if (c->instanceOf(&eProxy::_TypeInfo)) r = process_eProxy(c, parentWorld, dynamic);
    else if (c->instanceOf(&eXRefManager::_TypeInfo)) r = process_eXRefManager(c, parentWorld, dynamic);
    else if (c->instanceOf(menu)) r = process_eMenu(c, parentWorld, dynamic);
    else if (c->instanceOf(emitter)) r = process_eParticleEmiter(c, parentWorld, dynamic);
    else if (c->instanceOf(&eSndEmiter::_TypeInfo)) r = process_eSndEmiter(c, parentWorld, dynamic);
    else if (c->instanceOf(&eObserver::_TypeInfo)) r = process_eObserver(c, parentWorld, dynamic);
    else if (c->instanceOf(&ePivot::_TypeInfo)) r = process_ePivot(c, parentWorld, dynamic);
    else if (c->instanceOf(&eBillboard::_TypeInfo)) r = process_eBillboard(c, parentWorld, dynamic);
    else if (c->instanceOf(&eTransform::_TypeInfo)) r = process_eTransform(c, parentWorld, dynamic);
    else if (c->instanceOf(&eWSGroup::_TypeInfo)) r = process_eWSGroup(c, parentWorld, dynamic);
    else if (c->instanceOf(&eGroup::_TypeInfo)) r = process_eGroup(c, parentWorld, dynamic);
    else if (c->instanceOf(&eBoxZone::_TypeInfo)) r = process_eBoxZone(c, parentWorld, dynamic);
    else if (c->instanceOf(&eCylNode::_TypeInfo)) r = process_eCylNode(c, parentWorld, dynamic);
    else if (c->instanceOf(&eSphNode::_TypeInfo)) r = process_eSphNode(c, parentWorld, dynamic);
    else if (c->instanceOf(&eGeometry::_TypeInfo)) r = process_eGeometry(c, parentWorld, dynamic);
    else if (c->instanceOf(&eLight::_TypeInfo)) r = process_eLight(c, parentWorld, dynamic);
    else if (c->instanceOf(&eBezierSplineNode::_TypeInfo)) r = process_eBezierSplineNode(c, parentWorld, dynamic);
    else if (c->instanceOf(&eModelProxy::_TypeInfo)) r = process_eModelProxy(c, parentWorld, dynamic);
    else {
      std::cout << "unrecognized node" << "[" << c->getType()->getName() << "]: " << *c->getName() << eendl;
      r = true;
    }
    setUpdatable(c, r);
    any = any || r;
  }
  return any || process_eNode(g, parentWorld, dynamic);
}
