#include "fx/look/eSkyManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <vector>

#include "app/eApplication.h"
#include "engine/render/eMaterial.h"
#include "engine/render/eObserver.h"
#include "engine/scene/content/eXRef.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/console.h"
#include "foundation/natives/eEnumMsg.h"
#include "fx/look/eAlternativeProjection.h"
#include "script/runtime/Actor.h"

E_REGISTER(eSkyManager, Gadget, 0xee223344);

namespace {
constinit eSkyLink theSkyLink{};

// "%p %s" of a node: its address and full name (none: "(nil) <none>").
struct Named {
  const void* address;
  eString name;
};
Named named(const eNode* n) { return {n, n ? n->getFullName() : eString("<none>")}; }

}  // namespace

const eSkyLink& skyLink() { return theSkyLink; }
void setSkyLink(const eSkyLink& link) { theSkyLink = link; }

eSkyManager::~eSkyManager() { unregister(); }

int eSkyManager::cmpNodeByName(const eNode* a, const eNode* b) {
  return -std::strcmp(*a->getName(), *b->getName());
}

void eSkyManager::sortOwnChildren(eGroup* g) {
  std::vector<eRef<eNode>> nodes;
  for (int i = 0; i < g->numChildren(); ++i) nodes.push_back(g->getIthChild(i));
  std::stable_sort(nodes.begin(), nodes.end(),
                   [](const eRef<eNode>& a, const eRef<eNode>& b) { return cmpNodeByName(a, b) < 0; });
  for (const eRef<eNode>& n : nodes) g->detachChild(n);
  for (const eRef<eNode>& n : nodes) g->attachChild(n, -1);
}

void eSkyManager::sortChildren(eGroup* g) {
  for (int i = 0; i < g->numChildren(); ++i) {
    eNode* child = g->getIthChild(i);
    if (!child->instanceOf(&eGroup::_TypeInfo)) continue;
    eGroup* sub = static_cast<eGroup*>(child);
    sortChildren(sub);
    if (sub->getName().length() > 0 && (*sub->getName())[0] == '#' && sub->numChildren() > 0)
      sub->setName(sub->getIthChild(0)->getName());
    sortOwnChildren(sub);
  }
}

int eSkyManager::Setup::action(eNode* node) {
  if (node->hasFlags(eNode::kDrawPass2))
    node->setDrawPassMask(((node->getFlags() & eNode::kDrawPassField) & ~eNode::kDrawPass2) | eNode::kDrawPass1);
  if (node->instanceOf(&eTriMesh::_TypeInfo)) {
    eTriMesh* mesh = static_cast<eTriMesh*>(node);
    mesh->setSphBound(eSphere{{0, 0, 0}, kUnbounded});
    mesh->setSphBoundStatic(true);
    mesh->setBoxBound(eBox3{{-kUnbounded, -kUnbounded, -kUnbounded}, {kUnbounded, kUnbounded, kUnbounded}});
    mesh->setFlags(eNode::kBoxBoundStatic, true);
    if (eGeoSet* gs = mesh->getGeoSet()) gs->addFlags(0x8000);
  }
  if (node->instanceOf(&eGeometry::_TypeInfo)) {
    eGeometry* geometry = static_cast<eGeometry*>(node);
    geometry->setManualDrawPass(true);
    if (eMaterial* material = geometry->getMaterial()) {
      eCloner cloner;
      eRef<eMaterial> copy = cloner.clone(material);
      // A manual pass ignores setMaterial: the material changes, the pass stays.
      const u32 pass = geometry->getFlags() & eNode::kDrawPassField;
      geometry->setManualDrawPass(false);
      geometry->setMaterial(copy);
      geometry->setDrawPassMask(pass);
      geometry->setManualDrawPass(true);
      skyLink().reloadTextures(node);
      copy->upload();
    }
  }
  return kContinue;
}

eDepthless* eSkyManager::depthlessGroup(eScene* scene) {
  if (!flushXRefManager)
    for (int i = 0; i < scene->numChildren(); ++i) {
      eNode* c = scene->getIthChild(i);
      if (c->instanceOf(&eDepthless::_TypeInfo) && static_cast<eDepthless*>(c)->altDepthFar == altDepthFar)
        return static_cast<eDepthless*>(c);
    }
  eDepthless* group = new eDepthless;
  group->setAltDepthFar(altDepthFar);
  if (flushXRefManager)
    if (eNode* proxy = actor->findNode(&eXRefProxy::_TypeInfo))
      group->xrefTarget = static_cast<eXRefProxy*>(proxy)->getTarget();
  return group;
}

void eSkyManager::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  eScene* scene = eScene::current();
  eTransform* parentXform = actor->getParentTransform();
  if (parentXform && !eSRP_isIdentity(parentXform->getWorldSRP()) && !ignoreNonIdentityXform) {
    std::cout << ered << "parentXform->getSRP() = " << parentXform->getWorldSRP() << enormal << eendl;
    eApplication* app = eApplication::_Current;
    const Named p = named(parentXform), appScene = named(app ? app->getScene() : nullptr), cur = named(scene);
    warn("Parent transform is not identity.\n"
         "    -   parent trasnform of actor:           %p %s.\n"
         "    -   eApplication::current()->getScene(): %p %s.\n"
         "    -   eScene::current()->getScene():       %p %s.\n",
         p.address, *p.name, appScene.address, *appScene.name, cur.address, *cur.name);
  }
  if (!scene) return;
  eRef<Actor> keep = actor;  // detached and attached again below
  if (altDepthFar > 0.0f) {
    eGroup* parent = actor->getParent();
    if (!parent || !parent->instanceOf(&eDepthless::_TypeInfo)) {
      eRef<eDepthless> group = depthlessGroup(scene);
      scene->attachChild(group, 0);  // a group already in the scene keeps its place
      if (parent && parent != scene) {
        char layer[16];
        std::snprintf(layer, sizeof layer, "%d", masterLayer);
        actor->setName(eString(layer) + parent->getName());
      }
      int at = -1;
      for (int i = 0; i < group->numChildren() && at < 0; ++i)
        if (std::strcmp(*group->getIthChild(i)->getName(), *actor->getName()) < 0) at = i;
      actor->detach();
      group->attachChild(actor, at);
      if (eNode* sun = actor->findNode(eString("sun / sun"))) sun->setName(eString("niebo_warstwa01 / sun"));
      sortChildren(actor);
      if (actor->getName().length() > 0 && (*actor->getName())[0] == '#' && actor->numChildren() > 0)
        actor->setName(actor->getIthChild(0)->getName());
      sortOwnChildren(actor);
      Setup setup;
      actor->traverse(setup);
    }
  } else {
    scene->attachChild(actor, 0);  // a child already under the scene keeps its place
  }
  if (inheritObserverPos && !registered) {
    actor->setFlags(eNode::kUpdated, false);
    actor->setALBox(nullptr);
    scene->addPostUpdateCallback(this);
    registeredScene = scene;
    registered = true;
  }
}

void eSkyManager::unregister() {
  if (!registered) return;
  if (registeredScene) registeredScene->removePostUpdateCallback(this);
  registeredScene = nullptr;
  registered = false;
}

void eSkyManager::end(Actor* a, State* s) {
  unregister();
  Gadget::end(a, s);
}

void eSkyManager::postUpdate() {
  eObserver* observer = eObserver::current();
  eScene* scene = eScene::current();
  if (!actor || !observer || !scene) return;
  ePoint3 p = observer->getLocalSRP().position;
  if (offset != 0.0f) {
    ePoint3 d = observer->dir;
    if (!allowZMovement) {
      d.z = 0.0f;
      d = d.normalize();
    }
    p = p + d * offset;
  }
  if (!allowZMovement) p.z = actor->getLocalSRP().position.z;
  actor->setPos(p);
  actor->dirtySphBound();
  eAnimate& player = scene->getPlayer();
  actor->update(&player, player.delta, player.outerTime, &scene->getWorldSRP(), true);
}

E_FEATURES(kSkyManagerFeatures)
  E_BPROP("inheritObserverPos", eSkyManager, inheritObserverPos, true),
  E_BPROP("allowZMovement", eSkyManager, allowZMovement, true),
  E_BPROP("flushXRefManager", eSkyManager, flushXRefManager, false),
  E_BPROP("ignoreNonIdentityXform", eSkyManager, ignoreNonIdentityXform, false),
  E_IPROP("masterLayer", eSkyManager, masterLayer, 1),
  E_FPROP("offset", eSkyManager, offset, 0.0f),
  E_FPROP("altDepthFar", eSkyManager, altDepthFar, -1.0f),
E_FEATURES_END

E_TABLE_HANDLER(eSkyManager, Gadget, kSkyManagerFeatures)
