#include "game/camera/eBinoculars.h"

#include "app/eMPGame.h"
#include "engine/anim/eTrack.h"
#include "engine/render/eOrtho2D.h"
#include "engine/scene/geometry/eGeometry.h"
#include "engine/scene/ePivot.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/eScene.h"
#include "engine/scene/eStaticSwitch.h"
#include "engine/scene/eTraverseAction.h"
#include "foundation/eFactory.h"
#include "script/runtime/Actor.h"
#include "foundation/natives/eEnumMsg.h"

E_REGISTER(eInvisibilitySwitch, eGroup, 0x88888889);
E_REGISTER(eBinoculars, Gadget, 0xca3e7a44);

namespace {

template <class Visit>
void forEachNode(eNode* n, const Visit& visit) {
  if (!n) return;
  visit(n);
  if (n->instanceOf(&eGroup::_TypeInfo)) {
    auto* g = static_cast<eGroup*>(n);
    for (int i = 0; i < g->numChildren(); ++i) forEachNode(g->getIthChild(i), visit);
  }
}

constexpr u32 kOverlayFlags = eNode::kVisible | eNode::kEnabled | eNode::kUpdated;

}  // namespace

void convertDrawPass1ToDrawPass2(eNode* root) {
  forEachNode(root, [](eNode* n) {
    if (n->hasFlags(eNode::kDrawPass1))
      n->setDrawPassMask((n->getFlags() & eNode::kDrawPass3) | eNode::kDrawPass2);
  });
}

// ---- eInvisibilitySwitch ----

bool eInvisibilitySwitch::canDraw() const {
  if (theMPGame.activeViewport < 0) return visible;
  return visible || eStaticSwitch::_childIndex != static_cast<int>(viewport);
}

void eInvisibilitySwitch::innerDraw(eDrawContext* dc) {
  if (canDraw()) eGroup::innerDraw(dc);
}

// ---- eBinoculars ----

E_FEATURES(kBinocularsFeatures)
  E_SPROP("name", eBinoculars, name, "binoculars"),
E_FEATURES_END

E_TABLE_HANDLER(eBinoculars, eObject, kBinocularsFeatures)

eBinoculars::eBinoculars() : name("binoculars") {}

void eBinoculars::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  if (!name.isEmpty()) {
    const eString file = name + ".ar";
    eRef<eRefCounter> loaded = theFactory.clone(file, loadObjectProxy);
    if (!loaded) error("no target.");
    if (!loaded->instanceOf(&ePivot::_TypeInfo)) error("%s is not an ePivot.", *file);
    overlay = static_cast<ePivot*>(loaded.get());
    eProxy::uploadProxies(overlay, 0xFFFFFFFF, false);
    turnCollisionOff(overlay, false, false);
  } else {
    overlay = new ePivot;
    overlay->getPlayer().addTrack(new eTrack(eString("default"), 0, 0, QUARTZ));
  }
  eScene* scene = eScene::current();
  eNode* ortho = scene ? scene->findNode(&eOrtho2D::_TypeInfo) : nullptr;
  if (!ortho) error("eOrtho2D required.");
  if (overlay->numTracks() == 0) error("One anim track required.");
  auto* top = static_cast<eGroup*>(ortho);
  eNode* sw = top->getChild(eString(kSwitchName));
  if (!sw) {
    sw = new eStaticSwitch;
    sw->setName(eString(kSwitchName));
    top->attachChild(sw, -1);
  }
  static_cast<eGroup*>(sw)->attachChild(overlay, -1);
  overlay->setName(getName());
  makeMaterialsTwoSided(overlay);
  heroSwitch = nullptr;
  if (a && theMPGame.viewportCount > 1) {
    heroSwitch = new eInvisibilitySwitch;
    heroSwitch->setName(eString("#isw"));
    const int index = theMPGame.convertActorNameToMPViewportIndex(a);
    heroSwitch->viewport = static_cast<u8>(index);
    while (a->numChildren() > 0) {
      eRef<eNode> child = a->getIthChild(0);
      a->detachChild(child);
      heroSwitch->attachChild(child, -1);
    }
    a->attachChild(heroSwitch, -1);
  }
}

void eBinoculars::end(Actor* a, State* s) {
  if (overlay) {
    if (eGroup* parent = overlay->getParent()) parent->detachChild(overlay);
    overlay = nullptr;
  }
  Gadget::end(a, s);
}

void eBinoculars::show() {
  if (!overlay) return;
  if (overlay->hasFlags(eNode::kEnabled)) overlay->resume();
  else overlay->getPlayer().play(0, 0, 0, 0);
  overlay->setFlags(kOverlayFlags, true);
  overlay->getPlayer().setRate(1, 0);
}

void eBinoculars::hide() {
  if (!overlay) return;
  overlay->getPlayer().setRate(-1, 0);
  overlay->resume();
}

void eBinoculars::update(eAnimate*) {
  if (!overlay || overlay->numTracks() == 0) return;
  eAnimate& player = overlay->getPlayer();
  const eAnimState& state = player.newest();
  const eTrack* track = player.getTrack(state.track);
  if (!track) return;
  if (state.time >= track->length() || state.time < 0) overlay->pause();
}

void eBinoculars::disable() {
  if (overlay) overlay->setFlags(kOverlayFlags | eNode::kEnabledAtBegin, false);
}

void eBinoculars::showActor() {
  if (heroSwitch) heroSwitch->visible = true;
  else if (actor) actor->setFlags(eNode::kVisible, true);
}

void eBinoculars::hideActor() {
  if (heroSwitch) heroSwitch->visible = false;
  else if (actor) actor->setFlags(eNode::kVisible, false);
}

bool eBinoculars::areVisible() const { return overlay && overlay->hasFlags(eNode::kVisible); }

void eBinoculars::restart() {
  if (heroSwitch) heroSwitch->visible = true;
  disable();
}
