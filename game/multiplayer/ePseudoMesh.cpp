#include "game/multiplayer/ePseudoMesh.h"

#include "app/eMPGame.h"
#include "engine/render/eDrawContext.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/eStaticSwitch.h"
#include "foundation/eFactory.h"
#include "foundation/natives/eEnumMsg.h"
#include "game/camera/eBinoculars.h"
#include "game/powerups/findGadgetIndex.h"
#include "script/runtime/Actor.h"
#include "script/runtime/gadgets/eActorThrower.h"

E_REGISTER(ePseudoMesh, Gadget, 0x8888888a);
E_REGISTER(ePseudoMeshSwitch, eGroup, 0x8888888b);

int ePseudoMesh::_BeginCount = 0;
int ePseudoMesh::_BinocularsIndex = -1;

E_FEATURES(kPseudoMeshFeatures)
  E_SPROP("name", ePseudoMesh, name, "trawka_maskujaca"),
  E_BPROP("isActive", ePseudoMesh, isActive, false),
E_FEATURES_END

E_TABLE_HANDLER(ePseudoMesh, eObject, kPseudoMeshFeatures)

void ePseudoMesh::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  if (++_BeginCount == 1 && theMPGame.getPlayerCount() > 0)
    _BinocularsIndex = findGadgetIndex(theMPGame.getPlayer(0), &eBinoculars::_TypeInfo);
  eRef<eRefCounter> disguise = theFactory.clone(name + ".ar", loadObjectProxy);
  eRef<eNode> real;
  if (a->numChildren() == 1) {
    real = a->getIthChild(0);
  } else {
    eGroup* g = new eGroup;
    g->setName(eString("#"));
    real = g;
    while (a->numChildren() > 0) a->getIthChild(0)->attachTo(g, -1);
  }
  pms = new ePseudoMeshSwitch;
  pms->setName(eString("#pms"));
  pms->pseudoMesh = this;
  real->attachTo(pms, -1);
  if (eNode* d = objectAs<eNode>(disguise.get())) d->attachTo(pms, -1);
  pms->attachTo(a, -1);
}

void ePseudoMesh::end(Actor* a, State* s) {
  Gadget::end(a, s);
  if (pms) pms->pseudoMesh = nullptr;
  if (--_BeginCount == 0) _BinocularsIndex = -1;
}

int ePseudoMesh::getVisibleChildIndex() {
  if (!isActive) return 0;
  if (ownerPlayer == -1) {
    const int id = actor ? actor->ownerTag() : -1;
    if (id < 0) error("Bad throwerID (%i).", id);
    eActorThrower* t = theActorThrowerMgr.getThrower(id);
    ownerPlayer = t && t->actor ? theMPGame.findPlayer(t->actor) : -1;
    if (ownerPlayer < 0) error("ePseudoMesh works only with player's factory.");
  }
  const int viewer = eStaticSwitch::_childIndex;
  if (viewer == ownerPlayer) return 0;
  if (viewer >= 0 && viewer < theMPGame.getPlayerCount() && _BinocularsIndex >= 0) {
    Actor* hero = theMPGame.getPlayer(viewer);
    const eBinoculars* b =
        hero && _BinocularsIndex < hero->gadgets.length() ? objectAs<eBinoculars>(hero->gadgets[_BinocularsIndex].get())
                                                          : nullptr;
    if (b && b->areVisible()) return 0;
  }
  return 1;
}

void ePseudoMeshSwitch::innerDraw(eDrawContext* dc) {
  if (numChildren() != 2 || !pseudoMesh) {
    eGroup::innerDraw(dc);
    return;
  }
  eNode* child = getIthChild(pseudoMesh->getVisibleChildIndex());
  if (child->hasFlags(dc->drawPassMask)) child->outerDraw(dc);
}
