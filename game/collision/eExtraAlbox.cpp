#include "game/collision/eExtraAlbox.h"

#include <algorithm>
#include <cmath>

#include "engine/render/eMaterial.h"
#include "engine/scene/collision/eCylinderIsectAction.h"
#include "engine/scene/eScene.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "script/runtime/Actor.h"
#include "foundation/natives/eEnumMsg.h"

E_REGISTER(eExtraAlbox, Gadget, 0x21343);

namespace {

// The column under the character: PRECIPICE surfaces raise the below or the
// above flag by the reference height and are no collision; anything else is.
class PrecipiceIA : public eCylinderIsectAction {
 public:
  // Meshes that a collision checker references are skipped; PRECIPICE
  // meshes are not.
  int processMesh(eTriMesh* mesh) override {
    if (mesh->hasFlags(eTriMesh::kRefByChecker)) return 1;
    return processNode(mesh);
  }
  int hit(const ePoint3& point, eGeometry* geo, int triangle, ePlane& plane) override {
    const eMaterial* m = geo ? geo->getMaterial() : nullptr;
    if (m && m->physicProp().surfaceType == ePhysicProp::PRECIPICE) {
      (point.z < reference ? below : above) = true;
      return kGoOn;
    }
    return eCylinderIsectAction::hit(point, geo, triangle, plane);
  }
  using eCylinderIsectAction::hit;
  int iterateColliders(eALBox* box) override {
    below = above = false;
    return eCylinderIsectAction::iterateColliders(box);
  }

  float reference = 0.0f;
  bool below = false, above = false;
};

}  // namespace

E_FEATURES(kExtraAlboxFeatures)
  E_FPROP("r", eExtraAlbox, r, 350.0f),
  E_FPROP("h", eExtraAlbox, h, 20000.0f),
E_FEATURES_END

int eExtraAlbox::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kExtraAlboxFeatures, self, eObject::handler);
  if (msg->equals("quickLoadNotification")) {
    static_cast<eExtraAlbox*>(self)->follow();
    return -1;
  }
  return eObject::handler(self, msg);
}

void eExtraAlbox::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  const ePoint3 P = a->getWorldSRP().position, half(r, r, h);
  const eBox3 bounds(P - half, P + half);
  group = new eGroup("$eExtraAlbox of " + name, nullptr);
  new eALBox(group, bounds);
  group->attachTo(a, -1);
  group->setNoCollisionFlags(0xFF);
  group->setFlags(eNode::kUpdated | eNode::kEnabled, false);
  if (eScene* scene = eScene::current()) {
    AxisListEntryRequest* request = new AxisListEntryRequest;  // the manager's queue holds it
    request->creator = this;
    request->entryNode = group;
    request->bounds = bounds;
    scene->getCollisionMgr().createAxisListEntry(request);
  }
}

void eExtraAlbox::end(Actor* a, State* s) {
  if (group) {
    // A request still queued must not outlive the group it names.
    if (eScene* scene = eScene::current()) {
      eArray<eRef<AxisListEntryRequest>>& queued = scene->getCollisionMgr().requests;
      for (int i = queued.length() - 1; i >= 0; --i)
        if (queued[i]->entryNode == group) queued.removeOrdered(queued[i]);
    }
    group->detach();
    group = nullptr;
  }
  Gadget::end(a, s);
}

void eExtraAlbox::follow() {
  if (eALBox* box = getBox(); box && actor) box->setPos(actor->getWorldSRP().position);
}

void eExtraAlbox::update(eAnimate*) { follow(); }

void eExtraAlbox::restart() {
  eALBox* box = getBox();
  if (!box || !actor) return;
  const ePoint3 P = actor->getWorldSRP().position, half(r, r, h);
  box->set(P - half, P + half);
}

int eExtraAlbox::checkPrecipice(float t, float g) {
  eALBox* box = getBox();
  if (!box || !actor) return 1;
  const ePoint3 P = actor->getWorldSRP().position;
  const float T = g != 0.0f ? 60.0f / std::fabs(g) : 60.0f;
  const float f = std::clamp((T - t) / T, 1.0f / 70.0f, 1.0f);
  PrecipiceIA probe;
  probe.radius = r * f;
  probe.height = h;
  probe.position = ePoint3(P.x, P.y, P.z - h / 2.0f);
  probe.reference = P.z - 100.0f;
  probe.collectAll = 1;
  probe.setNoCollideMask(0x20);
  const bool collision = probe.iterateColliders(box);
  if (probe.above) return 2;
  if (probe.below) return 0;
  return collision ? 0 : 1;
}
