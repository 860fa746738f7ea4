#include "game/base/diagnostics.h"

#include <cmath>
#include <iostream>

#include "app/eApplication.h"
#include "engine/anim/eAnimate.h"
#include "engine/anim/eCtrl.h"
#include "engine/render/eBitmap.h"
#include "engine/render/eDrawContext.h"
#include "engine/render/eMaterial.h"
#include "engine/scene/eKeyToggles.h"
#include "engine/scene/eTransform.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/console.h"
#include "foundation/eAxisAngle.h"
#include "foundation/eGeom.h"
#include "script/runtime/Actor.h"
#include "foundation/natives/eEnumMsg.h"

E_REGISTER(eBugFinder, Gadget, 0xFDE45678);
E_REGISTER(eYawPlotter, Gadget, 0xFDE54679);
E_REGISTER(eMtlConverter, Gadget, 0xFDE45679);

namespace {

constexpr const char* kIndent = "         ";

// A transform as the reports print it: "P: " position ", R: " rotation ", S: " scale.
struct Report {
  const eSRP& t;
};
std::ostream& operator<<(std::ostream& os, Report r) {
  return os << "P: " << r.t.position << ", R: " << eAxisAngle(r.t.rotation) << ", S: " << r.t.scale;
}

float angleRadians(const eQuat& q) { return eAxisAngle(q).angle * (6.2831853f / 65536.0f); }

bool anyComponentDiffers(const eQuat& a, const eQuat& b) { return a.x != b.x || a.y != b.y || a.z != b.z || a.w != b.w; }
bool anyComponentDiffers(const ePoint3& a, const ePoint3& b) { return a.x != b.x || a.y != b.y || a.z != b.z; }

}  // namespace

// ---- eBugFinder ----

E_FEATURES(kBugFinderFeatures)
  E_SPROP("xformName", eBugFinder, xformName, ""),
  E_FPROP("yawLimit", eBugFinder, yawLimit, 0.0f),
  E_FPROP("posLimit", eBugFinder, posLimit, 0.0f),
  E_MSG("check"),
E_FEATURES_END

int eBugFinder::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kBugFinderFeatures, self, eObject::handler);
  auto* g = static_cast<eBugFinder*>(self);
  if (g && msg->equals("check")) {
    std::cout << "[BF]: check." << eendl;
    g->postUpdate();
    return 1;
  }
  return eObject::handler(self, msg);
}

void eBugFinder::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  registeredIn = eScene::current();
  if (registeredIn) registeredIn->addPostUpdateCallback(this);
  xform = static_cast<eTransform*>(findNodeByNameStartsWith(a, xformName, &eTransform::_TypeInfo));
  if (!xform) error("no xform.");
  if (eCtrl<eSRP>* c = xform->getSRPCtrl())
    c->dump(std::clog, 0);
  else
    warn("no srp ");
}

void eBugFinder::end(Actor* a, State* s) {
  if (registeredIn) registeredIn->removePostUpdateCallback(this);
  registeredIn = nullptr;
  Gadget::end(a, s);
}

void eBugFinder::restart() {
  if (!xform) return;
  previous = xform->getLocalSRP();
  std::cout << "[BF]: restart: " << Report{previous} << eendl;
}

void eBugFinder::postUpdate() {
  if (!xform) return;
  const eSRP& now = xform->getLocalSRP();
  const bool scaled = now.scale != previous.scale;
  const bool turned = yawLimit > 0.0f ? std::fabs(normalizeAngle(angleRadians(now.rotation) - angleRadians(previous.rotation))) >=
                                            yawLimit * 0.0174533f
                                      : anyComponentDiffers(now.rotation, previous.rotation);
  const bool moved = posLimit > 0.0f ? dist(now.position, previous.position) >= posLimit
                                     : anyComponentDiffers(now.position, previous.position);
  if (scaled || turned || moved) {
    const int frame = eDrawContext::_Current ? eDrawContext::_Current->frameCount : 0;
    if (posLimit > 0.0f || yawLimit > 0.0f)
      std::cout << "[BF]: frm #" << frame << ": " << eendl << kIndent << Report{previous} << eendl << kIndent << Report{now} << eendl;
    else
      std::cout << "[BF]: frm #" << frame << ": " << Report{now} << eendl;
  }
  previous = now;
}

// ---- eYawPlotter ----

E_FEATURES(kYawPlotterFeatures)
  E_BPROP("cout", eYawPlotter, cout, false),
  E_IPROP("mode", eYawPlotter, mode, 2),
  E_FPROP("accScale", eYawPlotter, accScale, 1.0f),
  E_FPROP("velScale", eYawPlotter, velScale, 1.0f),
E_FEATURES_END

E_TABLE_HANDLER(eYawPlotter, eObject, kYawPlotterFeatures)

float eYawPlotter::computeYaw(const eQuat& q) {
  const ePoint3 f = q * ePoint3(0, -1, 0);
  return std::atan2(-f.x, -f.y);
}

void eYawPlotter::restart() {
  previousYaw = actor ? computeYaw(actor->getLocalSRP().rotation) : 0.0f;
  previousVelocity = 0.0f;
}

void eYawPlotter::update(eAnimate*) {
  eScene* scene = eScene::current();
  const float dt = scene ? scene->getPlayer().delta : 0.0f;
  if (!actor || dt <= 0.0f) return;
  const float yaw = computeYaw(actor->getLocalSRP().rotation);
  const float velocity = normalizeAngle(yaw - previousYaw) / dt;
  const float velDegs = 57.2958f * velocity;
  if (cout) std::cout << "velDegs = " << velDegs << eendl;
  if (mode == egetKeyToggleCount('\\') % 13) {
    if (velScale == 1.0f) {
      userWName = "velDegs + 80.f";
      userWData = 80.0f + velDegs;
    } else {
      userWName = "velDegs * _velScale + 80.f";
      userWData = velDegs * velScale + 80.0f;
    }
  }
  previousYaw = yaw;
  previousVelocity = velocity;
}

// ---- eMtlConverter ----

E_FEATURES(kMtlConverterFeatures)
  E_SPROP("type", eMtlConverter, type, ""),
E_FEATURES_END

E_TABLE_HANDLER(eMtlConverter, eObject, kMtlConverterFeatures)

s64 eMtlConverter::surfaceCode(const eString& name) {
  if (name.isEmpty()) return ePhysicProp::EARWALK;
  for (const ePhysicProp::Desc* d = ePhysicProp::SurfaceTypeDesc; d->name; ++d)
    if (name == d->name) return d->value;
  return -1;
}

void eMtlConverter::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  std::cout << "converting material: " << *type << eendl;
  s64 code = surfaceCode(type);
  if (code < 0) {
    warn("unknown surface '%s': using EARWALK.", *type);
    code = ePhysicProp::EARWALK;
  }
  eRef<eTexture> board =
      new eTexture(new eCheckerboard(64, 64, 8, 8, eBitmap::RGBX8, 0xFFFFFFFFu, 0xFF000000u));
  CvtToChk convert(board, static_cast<u32>(code));
  if (eScene* scene = eScene::current()) scene->traverse(convert);
}

int CvtToChk::action(eNode* node) {
  if (!node->instanceOf(&eGeometry::_TypeInfo)) return kContinue;
  auto* geometry = static_cast<eGeometry*>(node);
  eMaterial* m = geometry->getMaterial();
  if (!m) return kContinue;
  const u32 mine = m->physicProp().surfaceType;
  if (mine != 0) std::cout << std::hex << "my: " << mine << " vs st: " << code << std::dec << eendl;
  if (mine != code) return kContinue;
  // A material without a map slot keeps its look.
  if (m->getNumMaps() > 0) m->maps[0] = texture;
  if (node->instanceOf(&eTriMesh::_TypeInfo)) static_cast<eTriMesh*>(node)->setCollisionOnly(false);
  if (!node->getALBox()) node->setFlags(eNode::kVisible, false);
  std::cout << "node: " << *node->getFullName() << eendl;
  return kContinue;
}

// ---- Collision-only meshes ----

int Convert::action(eNode* node) {
  if (!node->instanceOf(&eTriMesh::_TypeInfo)) return kContinue;
  auto* mesh = static_cast<eTriMesh*>(node);
  if (mesh->hasFlags(eTriMesh::kCollisionOnly) && mesh->getMaterial()) mesh->getMaterial()->setNumMaps(0);
  return kContinue;
}

void applyGrayMaterialToCollisionOnlyMeshes(eNode* root) {
  Convert convert;
  if (root) root->traverse(convert);
}
