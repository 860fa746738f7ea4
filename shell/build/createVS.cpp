#include "shell/build/createVS.h"

#include <iostream>
#include <string>

#include "engine/scene/collision/eTouchSensor.h"
#include "engine/scene/collision/eZone.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/eGroup.h"
#include "engine/scene/eScene.h"
#include "foundation/console.h"
#include "foundation/eAction.h"
#include "foundation/errors.h"
#include "game/progress/eLevelList.h"
#include "script/runtime/Actor.h"

namespace {

constexpr s32 kGeoProxy = 5;

// A layer root that the zones cannot switch directly: an actor, or a proxy
// of any category but geometry.
bool needsDummyGroup(eNode* layer) {
  if (layer->instanceOf(&Actor::_TypeInfo)) return true;
  return layer->instanceOf(&eProxy::_TypeInfo) && static_cast<eProxy*>(layer)->getCategory() != kGeoProxy;
}

// The zone of a "SW:", "ZS:" or "MF:" node: the node itself, or the one box
// zone a group holds alone.
eBoxZone* findBoxZone(eNode* node) {
  if (node->instanceOf(&eBoxZone::_TypeInfo)) return static_cast<eBoxZone*>(node);
  if (!node->instanceOf(&eGroup::_TypeInfo)) return nullptr;
  auto* g = static_cast<eGroup*>(node);
  if (g->numChildren() != 1 || !g->getIthChild(0)->instanceOf(&eBoxZone::_TypeInfo)) return nullptr;
  return static_cast<eBoxZone*>(g->getIthChild(0));
}

eNode* targetNode(const eAction& a) { return dynamic_cast<eNode*>(a.target.get()); }

}  // namespace

bool isSomeParentOfChild(eNode* parent, eNode* child) {
  for (eNode* n = child; n; n = n->getParent())
    if (n == parent) return true;
  return false;
}

void eZub2VS::begin(const eString& levelName) {
  isMP = eLevelList::isMPLevel(*levelName);
  eScene* scene = eScene::current();
  visMgr = scene ? &scene->getVisMgr() : nullptr;
}

int eZub2VS::action(eNode* node) {
  const eString& name = node->getName();
  if (name.startsWith("VS-")) {
    vzones.add(eRef<eNode>(node));
    return kContinue;
  }
  eArray<eRef<eBoxZone>>* list = name.startsWith("SW:")   ? &switches
                                 : name.startsWith("ZS:") ? &startZones
                                 : name.startsWith("MF:") ? &forwarders
                                                          : nullptr;
  if (!list) return kContinue;
  eBoxZone* zone = findBoxZone(node);
  if (!zone) return kContinue;
  list->add(eRef<eBoxZone>(zone));
  if (zone == node) return kContinue;
  zone->setName(name);
  node->setName("xform of " + name);
  return kSkip;
}

eNode* eZub2VS::makeDummyGroupForActor(eNode* layer) {
  if (!needsDummyGroup(layer)) return layer;
  eGroup* parent = layer->getParent();
  if (!parent) return layer;
  eRef<eNode> keep(layer);
  auto* group = new eGroup;
  group->setName("#vs_dummy_group of " + layer->getName());
  parent->attachChild(group, parent->indexOfChild(layer));
  group->attachChild(layer, -1);
  return group;
}

int eZub2VS::findVZoneIndex(eString layerName, eString zoneName) {
  eString wanted = "VS-" + layerName;
  for (int i = 0; i < vzones.length(); ++i)
    if (vzones[i]->getName() == wanted) return i;
  errorf("'%s' not found [switch: %s]", *layerName, *zoneName);
}

void eZub2VS::addActions(eBoxZone* first, eBoxZone* second, eNode* layer, bool negated) {
  eNode* target = needsDummyGroup(layer) && layer->getParent() ? layer->getParent() : layer;
  eAction on(target, isMP ? "show" : "enable", nullptr, 0.0f, false);
  eAction off(target, isMP ? "hide" : "disable", nullptr, 0.0f, false);
  if (first && first == second) {
    first->addEnterAction(on);
    first->addLeaveAction(off);
    return;
  }
  if (negated) std::swap(first, second);
  if (first) first->addEnterAction(on);
  if (second) second->addEnterAction(off);
}

void eZub2VS::processNames(eBoxZone* first, eBoxZone* second, eBoxZone* named) {
  std::vector<bool> marked(static_cast<size_t>(vzones.length()), false);
  const std::string list = *named->getName() + 3;
  size_t at = 0;
  while (at <= list.size()) {
    size_t end = list.find(';', at);
    if (end == std::string::npos) end = list.size();
    std::string item = list.substr(at, end - at);
    at = end + 1;
    while (at < list.size() && std::isspace(static_cast<unsigned char>(list[at]))) ++at;
    if (item == "*") {
      for (int i = 0; i < vzones.length(); ++i) {
        marked[size_t(i)] = true;
        addActions(first, second, vzones[i].get(), false);
      }
      continue;
    }
    const bool negated = item[0] == '-';
    if (negated) item.erase(0, 1);
    int i = findVZoneIndex(eString(item.c_str()), named->getName());
    marked[size_t(i)] = true;
    addActions(first, second, vzones[i].get(), negated);
  }
  if (second) return;
  for (int i = 0; i < vzones.length(); ++i)
    if (!marked[size_t(i)]) addActions(nullptr, first, vzones[i].get(), false);
}

void eZub2VS::processSwitch(eBoxZone* sw) {
  if (sw->getRefCount() > 2) std::cout << "WARNING: " << *sw->getName() << ": sw->getRefCount()>2 " << eendl;
  const eBox3 box = sw->box;
  const float c = 0.5f * (box.min.y + box.max.y);
  const float d = std::max(0.5f * (box.max.y - box.min.y), 100.0f);
  eBox3 eHalf = box, dHalf = box;
  eHalf.min.y = c - d - 5.0f, eHalf.max.y = c - 5.0f;
  dHalf.min.y = c + 5.0f, dHalf.max.y = c + d + 5.0f;

  eRef<eBoxZone> d2(new eBoxZone(dHalf));
  if (eALZoneSensor* s = d2->getSensor()) {
    if (s->isAttached()) s->removeFromAxisList();
    if (eALZoneSensor* from = sw->getSensor()) s->actorClass = from->actorClass;
  }
  sw->box = eHalf;
  sw->setColor(0x0000FFFF);
  d2->setColor(0x00FFFF00);

  processNames(sw, d2.get(), sw);

  const eString former = sw->getName();
  sw->setName("E" + former);
  d2->setName("D" + former);
  if (eGroup* parent = sw->getParent()) parent->attachChild(d2.get(), -1);
}

void eZub2VS::processStartZone(eBoxZone* zs) { processNames(zs, nullptr, zs); }

void eZub2VS::processForwarder(eBoxZone* mf) { processNames(mf, mf, mf); }

void eZub2VS::addActivators(std::vector<Activator>& all, eArray<eRef<eBoxZone>>& zones) {
  for (eRef<eBoxZone>& z : zones) {
    Activator a;
    a.zone = z.get();
    for (eRef<eNode>& layer : vzones)
      if ((layer->instanceOf(&eGroup::_TypeInfo) && isSomeParentOfChild(layer.get(), a.zone)) ||
          layer.get() == a.zone)
        a.parents.add(layer);
    all.push_back(std::move(a));
  }
}

void eZub2VS::clearMarks(std::vector<Activator>& all) {
  for (Activator& a : all) a.mark = false;
}

bool eZub2VS::floodMyActionTable(Activator&, eString& path, std::vector<Activator>& all, eActionTable& table) {
  for (eAction& action : table.actions) {
    eNode* target = targetNode(action);
    if (!target) continue;
    for (Activator& b : all) {
      bool holds = false;
      for (eRef<eNode>& p : b.parents) holds = holds || p.get() == target;
      if (!holds) continue;
      if (b.mark) {
        path = "\nendPt: " + b.zone->getFullName() + path;
        return true;
      }
      if (flood(b, path, all)) {
        path = "\n + " + target->getFullName() + path;
        return true;
      }
    }
  }
  return false;
}

bool eZub2VS::flood(Activator& a, eString& path, std::vector<Activator>& all) {
  a.mark = true;
  return floodMyActionTable(a, path, all, a.zone->getEnterActions()) ||
         floodMyActionTable(a, path, all, a.zone->getLeaveActions());
}

void eZub2VS::checkCircularDeps() {
  std::vector<Activator> all;
  addActivators(all, switches);
  addActivators(all, forwarders);
  addActivators(all, startZones);
  for (Activator& a : all) {
    clearMarks(all);
    a.mark = true;
    eString path;
    if (floodMyActionTable(a, path, all, a.zone->getEnterActions()) ||
        floodMyActionTable(a, path, all, a.zone->getLeaveActions())) {
      eString text = "startPt: " + a.zone->getFullName() + path;
      errorf("circularDep:\n\n%s\n\nPlease detach this switch/startZone/forwarder from any layer.", *text);
    }
  }
}

bool eZub2VS::registerLayers() {
  if (vzones.isEmpty()) {
    std::cout << "no vzones..." << eendl;
    return false;
  }
  if (startZones.isEmpty()) {
    std::cout << "no startZones..." << eendl;
    return false;
  }
  if (switches.isEmpty()) std::cout << "no switches..." << eendl;
  std::cout << startZones.length() << " startZones, " << switches.length() << " switches, " << vzones.length()
            << eendl;
  for (eRef<eNode>& layer : vzones) {
    eNode* node = makeDummyGroupForActor(layer.get());
    if (!visMgr) continue;
    if (visMgr->nodes.length() >= eVisMgr::kMaxNodes)
      errorf("Too many visibility nodes/groups - %i. (max %i).", visMgr->nodes.length() + 1, eVisMgr::kMaxNodes);
    visMgr->nodes.add(eRef<eNode>(node));
  }
  return true;
}

void eZub2VS::end() {
  registerLayers();
  if (eScene* scene = eScene::current()) checkForLoops(scene);
}

int CheckForLoop::action(eNode* node) {
  auto check = [&](eActionTable& table) {
    for (eAction& a : table.actions) {
      eNode* target = targetNode(a);
      if (!target || !isSomeParentOfChild(target, node)) continue;
      ++loops;
      std::cout << "(" << loops << ") LOOP: [" << node->getType()->getName() << "] " << eendl;
      std::cout << "       \"" << *node->getFullName() << "\"" << eendl;
      std::cout << "   has circular dep to " << eendl;
      std::cout << "       \"" << *target->getFullName() << "\"" << eendl;
    }
  };
  if (node->instanceOf(&eZone::_TypeInfo)) {
    auto* z = static_cast<eZone*>(node);
    check(z->getEnterActions());
    check(z->getLeaveActions());
  } else if (node->instanceOf(&eTouchSensor::_TypeInfo)) {
    // A touch sensor's action table: the first of its event tables, the touch's.
    check(static_cast<eTouchSensor*>(node)->getTable(eTouchSensor::kTouch));
  }
  return kContinue;
}

void checkForLoops(eNode* root) {
  CheckForLoop loops;
  root->traverse(loops);
  if (loops.loops) errorf("%i loop(s) found. Remove circular dependency.", loops.loops);
}

void createVS(eNode* root, const eString& levelName) {
  std::cout << "createVS: ";
  eZub2VS vs;
  vs.begin(levelName);
  root->traverse(vs);
  if (vs.visMgr) vs.visMgr->mode = vs.isMP;
  if (vs.registerLayers()) {
    for (int i = 0; i < vs.switches.length(); ++i) vs.processSwitch(vs.switches[i].get());
    for (int i = 0; i < vs.startZones.length(); ++i) vs.processStartZone(vs.startZones[i].get());
    for (int i = 0; i < vs.forwarders.length(); ++i) vs.processForwarder(vs.forwarders[i].get());
    vs.checkCircularDeps();
  }
  checkForLoops(root);
}
