#include "fx/look/eViewSwitch.h"

#include "engine/render/eDrawContext.h"
#include "engine/scene/eStaticSwitch.h"
#include "engine/scene/eTransform.h"
#include "engine/scene/geometry/createMesh.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/natives/eEnumMsg.h"
#include "game/progress/eLevelList.h"
#include "script/runtime/Actor.h"

E_REGISTER(eViewSwitch, eGroup, 0x88888899);
E_REGISTER(eInstallViewSwitch, Gadget, 0xca3e7a46);

namespace {

bool isMesh(eNode* n) { return n->instanceOf(&eTriMesh::_TypeInfo); }

bool startsWith(const eString& name, const eString& prefix) {
  return std::strncmp(*name, *prefix, static_cast<size_t>(prefix.length())) == 0;
}

// A mesh drawn in every viewport's own way: not a shadow's.
bool isRenderable(eNode* n) {
  return isMesh(n) && !startsWith(n->getName(), "+shadow") && !startsWith(n->getName(), "+smycz_shadow");
}

template <class Pred>
bool anyChild(eGroup* g, Pred pred) {
  for (int i = 0; i < g->numChildren(); ++i)
    if (pred(g->getIthChild(i))) return true;
  return false;
}

}  // namespace

int eViewSwitch::drawnChild() const {
  if (!theGame.isMPMode()) return 0;
  return viewportIndex != eStaticSwitch::_childIndex ? 1 : 0;
}

void eViewSwitch::innerDraw(eDrawContext* dc) {
  eNode* child = getIthChild(drawnChild());
  if (child && child->hasFlags(dc->drawPassMask)) child->outerDraw(dc);
}

eViewSwitch* eInstallViewSwitch::makeSwitch(eGroup* group, int viewportIndex) {
  eGroup* g1 = new eGroup(eString("g1"), nullptr);
  eGroup* g2 = new eGroup(eString("g2"), nullptr);
  eViewSwitch* sw = new eViewSwitch;
  sw->setName("eViewSwitch");
  sw->attachChild(g1, -1);
  sw->attachChild(g2, -1);
  sw->setViewportIndex(viewportIndex);
  group->attachChild(sw, 0);
  return sw;
}

int eInstallViewSwitch::InstallTA::action(eNode* node) {
  if (node->instanceOf(&eViewSwitch::_TypeInfo)) return kSkip;
  if (!node->instanceOf(&eGroup::_TypeInfo)) return kContinue;
  eGroup* group = static_cast<eGroup*>(node);
  const auto prefixed = [this](eNode* n) {
    return isMesh(n) && (startsWith(n->getName(), prefix1) || startsWith(n->getName(), prefix2));
  };
  if (!anyChild(group, prefixed)) return kContinue;
  eViewSwitch* sw = makeSwitch(group, viewportIndex);
  eGroup* g1 = static_cast<eGroup*>(sw->getIthChild(0));
  eGroup* g2 = static_cast<eGroup*>(sw->getIthChild(1));
  for (int i = 1; i < group->numChildren();) {
    eNode* n = group->getIthChild(i);
    if (isMesh(n) && startsWith(n->getName(), prefix1))
      g1->attachChild(n, -1);
    else if (isMesh(n) && startsWith(n->getName(), prefix2))
      g2->attachChild(n, -1);
    else
      ++i;
  }
  ++installed;
  return kContinue;
}

int eInstallViewSwitch::CloneTA::action(eNode* node) {
  if (firstPass) {
    if (node->instanceOf(&eTransform::_TypeInfo)) cloner.addInstance(node, node);
    return kContinue;
  }
  if (node->instanceOf(&eViewSwitch::_TypeInfo)) return kSkip;
  if (!node->instanceOf(&eGroup::_TypeInfo)) return kContinue;
  eGroup* group = static_cast<eGroup*>(node);
  if (!anyChild(group, isRenderable)) return kContinue;
  eViewSwitch* sw = makeSwitch(group, viewportIndex);
  eGroup* g1 = static_cast<eGroup*>(sw->getIthChild(0));
  eGroup* g2 = static_cast<eGroup*>(sw->getIthChild(1));
  if (!ghost) ghost = createMaterial(*ghostTextureName, eMaterial::TM_BLEND, eTexture::WRAP_REPEAT, false);
  for (int i = 1; i < group->numChildren();) {
    eNode* n = group->getIthChild(i);
    if (!isRenderable(n)) {
      ++i;
      continue;
    }
    eTriMesh* clone = static_cast<eTriMesh*>(cloner.cloneObject(n));
    clone->setMaterial(ghost);
    g1->attachChild(n, -1);
    g2->attachChild(clone, -1);
  }
  return kContinue;
}

void eInstallViewSwitch::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  const eString& name = actor->getName();
  const int viewport = name.length() > 0 && (*name)[name.length() - 1] == '2' ? 1 : 0;
  InstallTA install;
  install.prefix1 = prefix1;
  install.prefix2 = prefix2;
  install.viewportIndex = viewport;
  actor->traverse(install);
  if (install.installed > 0) return;
  CloneTA clone;
  clone.viewportIndex = viewport;
  clone.ghostTextureName = defaultGhostTextureName;
  actor->traverse(clone);
  clone.firstPass = false;
  actor->traverse(clone);
}

E_FEATURES(kInstallViewSwitchFeatures)
  E_SPROP("prefix1", eInstallViewSwitch, prefix1, "<unspecified prop eInstallViewSwitch.prefix1>"),
  E_SPROP("prefix2", eInstallViewSwitch, prefix2, "<unspecified prop eInstallViewSwitch.prefix2>"),
  E_SPROP("defaultGhostTextureName", eInstallViewSwitch, defaultGhostTextureName,
          "gpObjects\\parowoz_2\\textures\\mp_ghost.tga"),
E_FEATURES_END

E_TABLE_HANDLER(eInstallViewSwitch, Gadget, kInstallViewSwitchFeatures)
