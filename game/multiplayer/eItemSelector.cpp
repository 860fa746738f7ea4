#include "game/multiplayer/eItemSelector.h"

#include <cmath>

#include "app/eMPGame.h"
#include "app/net/eNetMgr.h"
#include "engine/render/eEnvironment.h"
#include "engine/scene/eScene.h"
#include "engine/scene/eStaticSwitch.h"
#include "engine/scene/eTransform.h"
#include "engine/scene/eTraverseAction.h"
#include "engine/scene/geometry/createMesh.h"
#include "engine/scene/geometry/eGeoSet.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/eGeom.h"
#include "foundation/eMiscINI.h"
#include "foundation/eMsg.h"
#include "foundation/natives/eEnumMsg.h"
#include "game/multiplayer/ePowerUpManagerMP.h"
#include "script/runtime/Actor.h"

E_REGISTER(eItemSelector, Gadget, 0x403b0c6e);
E_REGISTER(eWeaponIconModifier, eModifier, eTypeInfo::kNoUID);

namespace {

constinit eItemSelectorTextLink installedItemSelectorTextLink{};

eItemSelector* selectorOf(eObject* self) { return static_cast<eItemSelector*>(self); }

struct Place {
  float x, y;
};
constexpr Place kIconPosCross[5] = {{-1, 0}, {0, -1}, {0, 0}, {0, 1}, {1, 0}};
constexpr Place kIconPosLine[5] = {{-2, 0}, {-1, 0}, {0, 0}, {1, 0}, {2, 0}};
constexpr Place kGroupPosCross[5] = {{-3, -4}, {0, -8}, {0, 0}, {0, 0}, {3, -4}};
constexpr Place kGroupPosLine[5] = {{-1, 0}, {0, -1}, {0, 0}, {0, 0}, {1, 0}};
constexpr int kSelectOrder[5] = {2, 3, 0, 1, 4};

// One slot of a layout: item kind, menu map index (-1 none), slot position.
struct SlotDecl {
  int kind, mapIndex, position;
};
struct MenuDecl {
  const char* centreIcon;
  int centreKind;   // the pad button icon's code
  int position;     // of the menu in the cross: its face button's direction
  SlotDecl slots[4];
  int slotCount;
};
constexpr MenuDecl kChariot = {"misc//powerPanel//cross.tga", 22, 2, {{9, 0, 0}, {10, 1, 1}, {8, 2, 3}, {7, 3, 4}}, 4};
constexpr MenuDecl kNormal[4] = {
    {"misc//powerPanel//cross.tga", 22, 3, {{16, 5, 0}, {11, 1, 1}, {9, 0, 3}, {14, 2, 4}}, 4},
    {"misc//powerPanel//circle.tga", 23, 4, {{17, 7, 4}, {10, 8, 3}, {12, 9, 0}, {13, 6, 1}}, 4},
    {"misc//powerPanel//square.tga", 20, 0, {{4, 10, 0}, {3, 11, 3}, {6, 4, 1}, {15, 12, 4}}, 4},
    {"misc//powerPanel//triangle.tga", 21, 1, {{5, -1, 1}}, 1},
};

float easedFraction(float u) { return ease(u, 0.5f, 0.5f); }

}  // namespace

const eItemSelectorTextLink& itemSelectorTextLink() { return installedItemSelectorTextLink; }
void setItemSelectorTextLink(const eItemSelectorTextLink& link) { installedItemSelectorTextLink = link; }

// ---- The icon ----

void eWeaponIconModifier::evalState(eGeoSet* gs) {
  if (!gs || !gs->getPointArray() || gs->getPointArray()->count < 4) return;
  const float top = -height / 2 + (1.0f - fill) * height;
  for (int k = 0; k < 4; ++k) {
    const float u = static_cast<float>(k & 1), v = static_cast<float>(k >> 1);
    gs->getPointArray()->data[k] = ePoint3(-width / 2 + u * width, v ? height / 2 : top, 0);
    if (eGeoArray<ePoint2>* tc = gs->getTexCoordArray(0)) tc->data[k] = ePoint2(u, v ? 1.0f : 1.0f - fill);
  }
}

// ---- Menus ----

eCrossMenu::eCrossMenu(eItemSelector* owner, eGroup* parent, int position) : owner(owner), position(position) {
  xform = new eTransform(eString("crossMenu"), parent);
}

eCrossMenu::~eCrossMenu() {
  for (eCrossMenu*& s : slots) {
    delete s;
    s = nullptr;
  }
}

eCrossMenu* eCrossMenu::addItem(int kind, const char* icon, float size, int pos) {
  eCrossMenu* slot = new eCrossMenu(owner, xform, pos);
  slot->item.kind = kind;
  slot->item.mesh = createMesh(icon, size, true);
  slot->item.modifier = new eWeaponIconModifier(size, size);
  slot->item.mesh->setModifier(slot->item.modifier);
  slot->item.mesh->attachTo(slot->xform, -1);
  eTriMesh* frame = createMesh("misc//powerPanel//frame.tga", 1.2f * size, true);
  frame->setAlpha(0.0f);
  frame->attachTo(slot->xform, -1);
  delete slots[pos];
  slots[pos] = slot;
  return slot;
}

void eCrossMenu::moveTo(const ePoint3& to, float alpha) {
  start = xform->getLocalSRP().position;
  target = to;
  targetAlpha = alpha;
  clock = 0.0f;
}

void eCrossMenu::update(float dt) {
  const float u = std::fmod(clock / 6.2831854820251465f, 2.0f);
  if (u <= 1.0f) {
    clock += dt;
    const float e = easedFraction(u);
    xform->setPos(start + (target - start) * e);
    xform->setAlpha(xform->getAlpha() + (targetAlpha - xform->getAlpha()) * e);
  } else {
    xform->setPos(target);
    start = target;
    xform->setAlpha(targetAlpha);
  }
  for (eCrossMenu* slot : slots)
    if (slot) slot->update(dt);
}

// ---- The selector ----

E_FEATURES(kItemSelectorFeatures)
  E_FPROP("iconSize", eItemSelector, iconSize, 48.0f),
  E_FPROP("rootPosX", eItemSelector, rootPosX, 300.0f),
  E_FPROP("rootPosY", eItemSelector, rootPosY, 380.0f),
  E_FPROP("currentItemPosX", eItemSelector, currentItemPosX, 290.0f),
  E_FPROP("currentItemPosY", eItemSelector, currentItemPosY, 365.0f),
  E_FPROP("currentItemSize", eItemSelector, currentItemSize, 60.0f),
  E_FPROP("currentItemTFPosX", eItemSelector, currentItemTFPosX, 17.0f),
  E_FPROP("currentItemTFPosY", eItemSelector, currentItemTFPosY, 64.0f),
  E_GPROP("powerUpMP", eItemSelector, powerUpMP, ePowerUpManagerMP),
  E_BPROP("useChariotSettings", eItemSelector, useChariotSettings, false),
  E_MSG("handlePadUseDown"),
  E_MSG("handlePadUseUp"),
  E_EVENT("forceCameraBehind"),
E_FEATURES_END

int eItemSelector::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kItemSelectorFeatures, self, eObject::handler);
  eItemSelector* s = selectorOf(self);
  if (msg->equals("handlePadUseDown") || msg->equals("handlePadUseUp")) {
    if (!theMPGame.isMPClient() && s->powerUpMP) s->powerUpMP->handlePadUse(msg->equals("handlePadUseDown"));
    return 1;
  }
  return eObject::handler(self, msg);
}

eItemSelector::~eItemSelector() {
  for (eCrossMenu*& m : menus) {
    delete m;
    m = nullptr;
  }
}

void eItemSelector::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  if (!powerUpMP) error("eItemSelector - powerUpMP==null");
  eScene* scene = eScene::current();
  eNode* ortho = scene ? scene->findNode(eString("OrthoNode")) : nullptr;
  if (!ortho) error("Cannot find ortho node!");
  eStaticSwitch* sw = objectAs<eStaticSwitch>(findNode(ortho, &eStaticSwitch::_TypeInfo));
  if (!sw) error("Cannot find eStaticSwitch!");
  eGroup* under = sw->numChildren() > 0 ? objectAs<eGroup>(sw->getIthChild(sw->numChildren() - 1)) : nullptr;
  eEnvironment* env = new eEnvironment(eString("UntitledEnvironment"));
  env->attachTo(under ? under : sw, -1);
  for (int& k : menuMap) k = -1;
  for (eCrossMenu*& k : slotOfKind) k = nullptr;
  for (eCrossMenu*& m : menus) {
    delete m;
    m = nullptr;
  }
  root = new eTransform(eString("itemSelector"), env);
  root->setPos(ePoint3(rootPosX, rootPosY, 0));
  indicator = new eTransform(eString("indicator"), root);
  createMesh("misc//powerPanel//indicator.tga", 16, true)->attachTo(indicator, -1);
  const MenuDecl* decls = useChariotSettings ? &kChariot : kNormal;
  menuCount = useChariotSettings ? 1 : kMenus;
  for (int i = 0; i < menuCount; ++i) {
    const MenuDecl& d = decls[i];
    eCrossMenu* m = menus[i] = new eCrossMenu(this, root, d.position);
    m->addItem(d.centreKind, d.centreIcon, iconSize, kCentre);
    for (int k = 0; k < d.slotCount; ++k) {
      const SlotDecl& sd = d.slots[k];
      const eString icon = iconOf(sd.kind);
      registerItem(sd.kind, sd.mapIndex, m->addItem(sd.kind, *icon, iconSize, sd.position));
    }
    for (eCrossMenu* slot : m->slots)
      if (slot) {
        const ePoint3 p(kIconPosLine[slot->position].x * iconSize, kIconPosLine[slot->position].y * iconSize, 0);
        slot->xform->setPos(p);
        slot->start = slot->target = p;
      }
  }
  currentPanel = new eTransform(eString("currentItem"), env);
  currentPanel->setPos(ePoint3(currentItemPosX, currentItemPosY, 0));
  currentPanel->setScl(0.9f);
  currentIcon = eCrossMenuItem();
  numItems = installedItemSelectorTextLink.makeTextField(10, currentItemTFPosX, currentItemTFPosY, 0.45f);
  if (numItems) {
    numItems->setName(eString("numItems"));
    numItems->attachTo(currentPanel, -1);
  }
  step = -1;
  holdTimer = 0;
  held = used = 0;
  currentMenu = nullptr;
  mapIndex = -1;
  powerUpMP->registerSelector(this);
}

void eItemSelector::end(Actor* a, State* s) {
  if (powerUpMP && powerUpMP->selector == this) powerUpMP->selector = nullptr;
  if (root) root->detach();
  if (currentPanel) currentPanel->detach();
  currentPanel = nullptr;
  root = nullptr;
  Gadget::end(a, s);
}

void eItemSelector::restart() {
  held = used = 0;
  if (root) root->setFlags(eNode::kVisible, true);
  holdTimer = 0;
  step = -1;
  updatePositions();
  refreshCurrentItem();
  if (eCrossMenu* m = slotOfKind[powerUpMP && ePowerUpManagerMP::validKind(powerUpMP->currentItem) ? powerUpMP->currentItem : 0])
    m->xform->setAlpha(1.0f);
}

eString eItemSelector::iconOf(int kind) const {
  eString name = powerUpMP->getItemName(kind);
  if (name == "mpgoal") name = eString(theMiscINI.getProp(eString("mpGoalIconName"), "mpGoal"));
  return eString("misc//powerPanel//") + name + ".tga";
}

void eItemSelector::registerItem(int kind, int index, eCrossMenu* slot) {
  if (kind >= 0 && kind < kKinds) slotOfKind[kind] = slot;
  if (index >= 0 && index < kKinds) menuMap[index] = kind;
}

void eItemSelector::updateMenuMapIndex(int kind) {
  mapIndex = -1;
  for (int i = 0; i < kKinds; ++i)
    if (menuMap[i] == kind && kind >= 0) mapIndex = i;
}

bool eItemSelector::choosable(int kind) const {
  return kind >= 0 && kind < kKinds && slotOfKind[kind] && !isImmediateUse(kind) && powerUpMP->hasUnits(kind);
}

void eItemSelector::showPanels(bool on) {
  if (root) root->setFlags(eNode::kVisible, on);
}

void eItemSelector::autoSwitch(int kind) {
  if (!powerUpMP || !powerUpMP->canChangeWeapon) return;
  currentMenu = kind >= 0 && kind < kKinds ? slotOfKind[kind] : nullptr;
  if (kind < 0) mapIndex = -1;
  else updateMenuMapIndex(kind);
  refreshCurrentItem();
  updatePositions();
}

void eItemSelector::selectFirstAvailableWeapon() {
  if (!powerUpMP || !powerUpMP->canChangeWeapon) return;
  for (int kind = kKinds - 1; kind >= 0; --kind) {
    if (!choosable(kind)) continue;
    powerUpMP->setCursor(kind, false);
    currentMenu = slotOfKind[kind];
    updateMenuMapIndex(kind);
    refreshCurrentItem();
    return;
  }
  mapIndex = -1;
  currentMenu = nullptr;
  refreshCurrentItem();
}

void eItemSelector::selectNextAvailableWeapon() {
  if (!powerUpMP) return;
  for (int k = 1; k <= kKinds; ++k) {
    const int i = ((mapIndex < 0 ? -1 : mapIndex) + k) % kKinds;
    const int kind = menuMap[i];
    if (!choosable(kind)) continue;
    mapIndex = i;
    powerUpMP->setCursor(kind, false);
    currentMenu = slotOfKind[kind];
    refreshCurrentItem();
    return;
  }
  mapIndex = -1;
  refreshCurrentItem();
}

void eItemSelector::updatePanel() {
  if (!powerUpMP) return;
  bool any = false;
  const int shown = currentMenu ? currentMenu->item.kind : -1;
  for (int kind = 0; kind < kKinds; ++kind) {
    eCrossMenu* slot = slotOfKind[kind];
    if (powerUpMP->hasUnits(kind)) any = true;
    if (!slot) continue;
    int value = powerUpMP->counts[kind];
    if (isImmediateUse(kind)) value = 1;
    if (kind == 12 && getItemIndex() == 12 && value == 0 && !powerUpMP->canChangeWeapon) value = 1;
    const int full = powerUpMP->fullCount(kind);
    if (full <= 0) continue;
    slot->item.modifier->setFill(static_cast<float>(value) / static_cast<float>(full));
    if (currentMenu) slot->item.mesh->setFlags(eNode::kVisible, kind == shown && value != 0);
  }
  if (root) root->setFlags(eNode::kEnabled, any);
}

void eItemSelector::refreshCurrentItem() {
  const int kind = currentMenu ? currentMenu->item.kind : -1;
  if (currentPanel) currentPanel->setFlags(eNode::kVisible, getItemIndex() >= 0);
  if (kind < 0 || kind >= kKinds || !powerUpMP) return;
  if (currentIcon.kind != kind && currentPanel) {
    // The panel shows the current item's own icon.
    if (currentIcon.mesh) currentIcon.mesh->detach();
    currentIcon.kind = kind;
    currentIcon.mesh = createMesh(*iconOf(kind), currentItemSize, true);
    currentIcon.modifier = new eWeaponIconModifier(currentItemSize, currentItemSize);
    currentIcon.mesh->setModifier(currentIcon.modifier);
    currentIcon.mesh->attachTo(currentPanel, -1);
    currentIcon.mesh->compileDList();  // made in play, after the level's compile
  }
  const int full = powerUpMP->fullCount(kind);
  if (full <= 0) return;
  const int count = powerUpMP->counts[kind];
  if (count == ePowerUpManagerMP::kUnlimited) {
    numItemsText = u"\u221E";
  } else {
    const std::string digits = std::to_string(static_cast<int>(static_cast<float>(count) * 100.0f / full));
    numItemsText.assign(digits.begin(), digits.end());
  }
  installedItemSelectorTextLink.setText(numItems, numItemsText.c_str());
  if (currentIcon.modifier) currentIcon.modifier->setFill(static_cast<float>(count) / static_cast<float>(full));
  // The indicator lies under the root: its local position puts it at the
  // item's world position and the offset.
  if (indicator && currentMenu->xform && root)
    indicator->setPos(root->getWorldSRP().inverse() * (currentMenu->xform->getWorldSRP().position + ePoint3(17, 48, 0)));
}

void eItemSelector::updatePositions() {
  const bool open = step >= 0;
  for (int i = 0; i < menuCount; ++i) {
    eCrossMenu* m = menus[i];
    if (!m) continue;
    const Place g = open ? kGroupPosCross[m->position] : kGroupPosLine[m->position];
    const bool holdsCurrent = currentMenu && currentMenu->xform->getParent() == m->xform;
    m->moveTo(ePoint3(g.x * iconSize, g.y * iconSize, 0), open || holdsCurrent ? 1.0f : 0.0f);
    for (eCrossMenu* s : m->slots) {
      if (!s) continue;
      const Place p = open ? kIconPosCross[s->position] : kIconPosLine[s->position];
      s->moveTo(ePoint3(p.x * iconSize, p.y * iconSize, 0), 1.0f);
    }
  }
}

void eItemSelector::close() {
  step = -1;
  held = 0;
  // Back from browsing: the current item's slot again.
  const int kind = powerUpMP ? powerUpMP->currentItem : -1;
  currentMenu = kind >= 0 && kind < kKinds ? slotOfKind[kind] : nullptr;
  updatePositions();
}

void eItemSelector::update(eAnimate* player) {
  const float dt = player ? player->delta : 0.0f;
  const int netPlayer = powerUpMP ? powerUpMP->networkPlayer() : -1;
  isLocal = netPlayer >= 0 && netPlayer == theNetMgr.getClientIndex();
  if (isLocal) eInputManager::setInputFilter(0);  // installs nothing on this platform
  if (theNetMgr._playDemo || _IsReplay) return;
  if (currentPanel) currentPanel->setAlpha(step < 0 ? 1.0f : 0.0f);
  if (powerUpMP && powerUpMP->canChangeWeapon && !powerUpMP->hasUnits(getItemIndex())) {
    selectNextAvailableWeapon();
    updatePanel();
  }
  refreshCurrentItem();
  if (step < 0 && (held & kOpen) && powerUpMP && powerUpMP->canChangeWeapon) {
    holdTimer += dt;
    if (holdTimer > kHoldToOpen) {
      step = 1;
      direction = kCentre;
      opened = true;
      holdTimer = 0;
      updatePositions();
    }
  }
  for (int i = 0; i < menuCount; ++i)
    if (menus[i]) menus[i]->update(dt);
}

// ---- Input ----

void eItemSelector::filterInput(ePadData& pad) {
  struct Button {
    u32 index, bit;
  };
  const u32 open = useChariotSettings ? PAD_CIRCLE : kOpenButton;
  const Button buttons[] = {{open, kOpen}, {PAD_CROSS, kCross}, {PAD_QUAD, kSquare}, {PAD_TRI, kTriangle},
                            {PAD_CIRCLE, kCircle}};
  for (const Button& b : buttons) {
    if (useChariotSettings && b.bit == kCircle) continue;  // the circle opens the chariot's selector
    const bool down = pad.buttons[b.index] != 0;
    if (down && !(held & b.bit)) {
      held |= b.bit;
      used |= b.bit;
      handlePadDown(b.bit);
    } else if (!down && (held & b.bit)) {
      held &= ~b.bit;
      if (b.bit == kOpen && step < 0 && !opened) selectNextAvailableWeapon();
      if (b.bit == kOpen) {
        opened = false;
        holdTimer = 0;
      }
    } else if (!down) {
      used &= ~b.bit;
    }
    // While open the face buttons are the selector's; a used one stays
    // hidden from the hero until it has been released once.
    if ((step >= 0 && b.bit != kOpen) || (used & b.bit)) pad.buttons[b.index] = 0;
  }
}

void eItemSelector::handlePadDown(u32 bits) {
  if ((bits & kOpen) && (!powerUpMP || !powerUpMP->canChangeWeapon)) bits &= ~kOpen;
  if (step == 0 && (bits & kOpen)) {
    direction = kCentre;
    step = 1;
    updatePositions();
    return;
  }
  if (step < 1) return;
  const int d = (bits & kCross) ? 3 : (bits & kSquare) ? 0 : (bits & kTriangle) ? 1 : (bits & kCircle) ? 4 : -1;
  if (d < 0) return;
  direction = d;
  if (step == 1 && d == 1) {
    sendv(actor, "forceCameraBehind");
    held = used = 0;
    close();
    return;
  }
  if (step == 1) {
    // The menu of that direction (the chariot's only one) is browsed next.
    eCrossMenu* picked = nullptr;
    for (int i = 0; i < menuCount; ++i)
      if (menus[i] && (useChariotSettings || menus[i]->position == d)) picked = menus[i];
    if (!picked) return;
    currentMenu = picked;
    step = 2;
    updatePositions();
    return;
  } else {
    ++step;
  }
  if (step >= 3) {
    if (currentMenu) menuHandler(currentMenu->slots[direction]);
    close();
  }
}

void eItemSelector::menuHandler(eCrossMenu* slot) {
  if (!powerUpMP || !powerUpMP->canChangeWeapon) return;
  const int kind = slot ? slot->item.kind : kKinds;
  if (kind >= kKinds || !powerUpMP->hasUnits(kind)) {
    selectCenterOrAny();
    return;
  }
  if (isImmediateUse(kind)) {
    powerUpMP->handleImmediatePadUse(kind);
    return;
  }
  updateMenuMapIndex(kind);
  powerUpMP->setCursor(kind, false);
  autoSwitch(kind);
}

void eItemSelector::selectCenterOrAny() {
  eCrossMenu* menu = nullptr;
  for (int i = 0; i < menuCount; ++i)
    if (menus[i] && (currentMenu == menus[i] || (currentMenu && currentMenu->xform->getParent() == menus[i]->xform)))
      menu = menus[i];
  if (!menu) return;
  for (int pos : kSelectOrder) {
    eCrossMenu* slot = menu->slots[pos];
    if (!slot || !choosable(slot->item.kind)) continue;
    menuHandler(slot);
    return;
  }
}
