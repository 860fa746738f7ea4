// The item selector (panel, choosing and cycling, the pad filter, the
// chariot layout) and the pseudo-mesh switch.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/eDrawContext.h"
#include "engine/scene/geometry/eGeoWriter.h"
#include "foundation/eFS.h"
#include "foundation/eFactory.h"
#include "foundation/platform/eInputManager.h"
#include "game/hero/ePadRot.h"
#include "sdk/dvd/dvd.h"
#include "sdk/host/host.h"
#include "sdk/host/tests/tempdir.h"
#include "engine/scene/eStaticSwitch.h"
#include "game/multiplayer/eItemSelector.h"
#include "game/multiplayer/ePowerUpManagerMP.h"
#include "game/multiplayer/ePseudoMesh.h"
#include "game/multiplayer/tests/mpKit.h"
#include "game/powerups/tests/fakeHud.h"
#include "script/runtime/gadgets/eActorThrower.h"
#include "script/runtime/tests/scriptKit.h"

namespace {

using MP = ePowerUpManagerMP;

// The panel's pictures on a disc of their own: one picture under every name
// the selector loads.
struct PanelDisc {
  TempDir tmp;
  std::string savedDisc = host::settings().discDir;
  PanelDisc() {
    host::settings().discDir = (tmp.path / "disc").string();
    const std::vector<u8> picture = sightPictureArchive();
    const std::string_view bytes(reinterpret_cast<const char*>(picture.data()), picture.size());
    for (const char* name : {"cross", "circle", "square", "triangle", "frame", "indicator", "empty", "binoculars",
                             "magnet", "mpGoal", "fire_flamer", "camera", "electrical_current", "chariot_wheels",
                             "chariot_speedup", "Glove", "Dynamite"})
      tmp.write(std::string("disc/media/misc/powerPanel/") + name + ".ebt", bytes);
    // The pseudo-mesh's disguise: one group.
    eRef<eGroup> root = new eGroup;
    new eGroup(eString("grass"), root);
    const std::vector<u8> grass = sceneArchiveBytes(root);
    tmp.write("disc/media/build/objects/trawka_maskujaca.ar",
              std::string_view(reinterpret_cast<const char*>(grass.data()), grass.size()));
    DVDInit();
    host::dvd::refresh();
    eFS::setLocalCommonPath("media/");
    theFactory.purge();
  }
  ~PanelDisc() {
    theFactory.purge();
    host::settings().discDir = savedDisc;
    host::dvd::refresh();
  }
};

struct Selector : testing::Test {
  PanelDisc disc;
  mpKit::Arena arena;
  fakeHud::Hud hud{{}};

  MP* hero(bool chariot = false) {
    arena.selector = true;
    arena.chariot = chariot;
    MP* m = arena.hero(0);
    scriptKit::take();
    return m;
  }
  static eItemSelector* selectorOf(MP* m) { return m->selector; }
  // One frame of pad data through the filter, then the selector's update.
  static void frame(eItemSelector* s, u32 button = 0) {
    ePadData pad{};
    if (button) pad.buttons[button] = 1;
    s->filterInput(pad);
    s->update(&s->actor->getPlayer());
  }
};

TEST_F(Selector, NothingHeldDisablesThePanelAndTheCameraIsNeverCurrent) {
  MP* m = hero();
  eItemSelector* s = selectorOf(m);
  ASSERT_NE(s, nullptr);
  s->updatePanel();
  EXPECT_FALSE(s->root->hasFlags(eNode::kEnabled));
  EXPECT_EQ(s->mapIndex, -1);

  m->counts[MP::kCamera] = 1;
  s->selectFirstAvailableWeapon();
  EXPECT_EQ(s->mapIndex, -1) << "the camera is not picked";
  s->menuHandler(s->slotOfKind[MP::kCamera]);
  EXPECT_EQ(m->currentItem, 9) << "used at once, not made current";
  s->updatePanel();
  EXPECT_TRUE(s->root->hasFlags(eNode::kEnabled));

  m->counts[9] = 5;
  s->autoSwitch(9);
  EXPECT_EQ(s->numItemsText, u"50") << "5 of 10";
  const auto picture = [](eCrossMenuItem& item) { return item.mesh->getMaterial()->getMap(0)->bitmap; };
  ASSERT_NE(s->currentIcon.mesh, nullptr);
  EXPECT_EQ(picture(s->currentIcon), picture(s->slotOfKind[9]->item)) << "the current item's own icon";
  // The indicator lies under the panel's root: it is placed where the item
  // is in the world, with its offset, whatever the root's own offset.
  eSRP rootWorld(eCtorIDENTITY), itemWorld(eCtorIDENTITY);
  rootWorld.position = {100, 50, 0};
  itemWorld.position = {130, 80, 0};
  s->root->setWorldSRP(rootWorld);
  s->currentMenu->xform->setWorldSRP(itemWorld);
  s->refreshCurrentItem();
  const ePoint3 at = rootWorld * s->indicator->getLocalSRP().position;
  EXPECT_FLOAT_EQ(at.x, 147);
  EXPECT_FLOAT_EQ(at.y, 128);
  m->counts[9] = MP::kUnlimited;
  s->refreshCurrentItem();
  EXPECT_EQ(s->numItemsText, u"\u221E");
  s->updatePanel();
  EXPECT_FLOAT_EQ(s->slotOfKind[9]->item.modifier->fill, 1.0f) << "clamped";
  EXPECT_FLOAT_EQ(s->slotOfKind[10]->item.modifier->fill, 0.0f);
}

TEST_F(Selector, ATapCyclesAHoldOverTenFramesOpensAndTheFaceButtonsChoose) {
  MP* m = hero();
  eItemSelector* s = selectorOf(m);
  m->counts[9] = 1;
  m->counts[11] = 1;
  s->autoSwitch(9);
  EXPECT_EQ(s->getItemIndex(), 9);
  frame(s, eItemSelector::kOpenButton);
  frame(s);
  EXPECT_EQ(m->currentItem, 11) << "a tap: the next in the menu map";
  EXPECT_EQ(s->step, -1);

  for (int i = 0; i < 10; ++i) frame(s, eItemSelector::kOpenButton);
  EXPECT_EQ(s->step, -1) << "10 frames are not over 10";
  frame(s, eItemSelector::kOpenButton);
  EXPECT_EQ(s->step, 1) << "open at the centre";
  EXPECT_EQ(s->direction, eItemSelector::kCentre);
  frame(s);
  EXPECT_EQ(m->currentItem, 11) << "releasing after opening cycles nothing";

  // Cross picks menu 1, square its slot 0: kind 16 has no units, so the
  // centre or any other slot with units is taken: kind 9.
  ePadData pad{};
  pad.buttons[PAD_CROSS] = 1;
  s->filterInput(pad);
  EXPECT_EQ(pad.buttons[PAD_CROSS], 0) << "the selector's, not the hero's";
  EXPECT_EQ(s->step, 2);
  frame(s);
  frame(s, PAD_QUAD);
  EXPECT_EQ(s->step, -1);
  EXPECT_EQ(m->currentItem, 9);

  // Triangle first turns the camera behind and closes.
  for (int i = 0; i < 11; ++i) frame(s, eItemSelector::kOpenButton);
  frame(s);
  scriptKit::take();
  frame(s, PAD_TRI);
  EXPECT_EQ(s->step, -1);
  EXPECT_EQ(mpKit::heard(scriptKit::take(), "log"), "forceCameraBehind");
}

TEST_F(Selector, AnItemThatRunsOutGivesWayToTheNextAndTheChariotOffersFourKinds) {
  MP* m = hero();
  eItemSelector* s = selectorOf(m);
  m->counts[9] = 1;
  m->counts[14] = 2;
  s->autoSwitch(9);
  m->counts[9] = 0;
  s->update(&s->actor->getPlayer());
  EXPECT_EQ(m->currentItem, 14);
  EXPECT_EQ(s->getItemIndex(), 14);

  mpKit::Arena other;
  other.selector = other.chariot = true;
  MP* c = other.hero(0);
  eItemSelector* cs = c->selector;
  for (int kind = 3; kind < MP::kKinds; ++kind) c->counts[kind] = 1;
  cs->selectFirstAvailableWeapon();
  EXPECT_EQ(c->currentItem, 10);
  std::set<int> chosen;
  for (int i = 0; i < 12; ++i) {
    cs->selectNextAvailableWeapon();
    chosen.insert(c->currentItem);
  }
  EXPECT_EQ(chosen, (std::set<int>{7, 8, 9, 10}));

  // Triangle first turns the camera behind in the chariot's layout too.
  cs->step = 1;
  scriptKit::take();
  cs->handlePadDown(eItemSelector::kTriangle);
  EXPECT_EQ(cs->step, -1);
  EXPECT_NE(scriptKit::take().find("forceCameraBehind"), std::string::npos);
  cs->step = 1;
  cs->handlePadDown(eItemSelector::kCross);
  EXPECT_EQ(cs->step, 2) << "a press advances one step";
  cs->handlePadDown(eItemSelector::kCross);
  EXPECT_EQ(cs->step, -1) << "the slot is chosen at step 3";
}

// ---- The pseudo-mesh ----

TEST_F(Selector, APseudoMeshShowsItsOwnerTheRealLookAndTheOthersTheDisguise) {
  MP* m = hero();
  scriptKit::ScriptBuilder b("Mine");
  heroKit::Gadgets(b).declare("look", &ePseudoMesh::_TypeInfo).set("isActive", false);
  Actor* mine = new Actor;
  mine->setName("mine");
  mine->setScript(b.script);
  arena.scene->attachChild(mine, -1);
  for (const char* part : {"a", "b", "c"}) new eGroup(eString(part), mine);
  mine->begin();
  ePseudoMesh* look = static_cast<ePseudoMesh*>(mine->findGadget(&ePseudoMesh::_TypeInfo));
  ASSERT_EQ(mine->numChildren(), 1);
  ePseudoMeshSwitch* pms = objectAs<ePseudoMeshSwitch>(mine->getIthChild(0));
  ASSERT_NE(pms, nullptr);
  EXPECT_EQ(pms->getName(), "#pms");
  eGroup* real = objectAs<eGroup>(pms->getIthChild(0));
  ASSERT_NE(real, nullptr);
  EXPECT_EQ(real->getName(), "#");
  ASSERT_EQ(real->numChildren(), 3);
  EXPECT_EQ(real->getIthChild(0)->getName(), "a");
  EXPECT_EQ(real->getIthChild(2)->getName(), "c");
  ASSERT_EQ(pms->numChildren(), 2);
  EXPECT_EQ(pms->getIthChild(1)->getName(), "grass") << "the disguise";

  eStaticSwitch::_childIndex = 1;
  EXPECT_EQ(look->getVisibleChildIndex(), 0) << "inactive: the real look for all";
  look->isActive = true;
  // Thrown by the hero's pool: its thrower is the hero's.
  struct Sling : eActorThrower {
    void throwActor(Actor*) override {}
    void detachActor(Actor*) override {}
  } sling;
  sling.actor = m->actor;
  theActorThrowerMgr.registerThrower(&sling);
  mine->setOwnerTag(static_cast<s16>(sling.throwerIndex));
  eStaticSwitch::_childIndex = 0;
  EXPECT_EQ(look->getVisibleChildIndex(), 0) << "the owner";
  eStaticSwitch::_childIndex = 1;
  EXPECT_EQ(look->getVisibleChildIndex(), 1) << "another player";
  eStaticSwitch::_childIndex = -1;
  EXPECT_EQ(look->getVisibleChildIndex(), 1) << "one shared screen";
  theActorThrowerMgr.unregisterThrower(&sling);
  mine->end();
}

// A network client whose players chose each other's avatars: slot 0 plays
// avatar 1 and this machine (slot 1) avatar 0; avatar 2 is nobody's.
TEST_F(Selector, ANetworkHeroBelongsToThePlayerUsingItsAvatar) {
  arena.selector = true;
  MP* m[3] = {arena.hero(0), arena.hero(1), arena.hero(2)};
  arena.heroes[1]->actor->setName("$hero-2");
  arena.heroes[2]->actor->setName("$hero-3");
  scriptKit::take();
  theGame.setMPMode(true);
  theMPGame.isServer = false;
  theMPGame.setActiveViewport(1);
  theNetMgr._enabled = true;
  theNetMgr._clientIndex = 1;
  const u8 avatars[3] = {1, 0, E_NET_NONE};
  for (int slot = 0; slot < 3; ++slot) theNetMgr._hostInfo.players[slot].avatar = avatars[slot];
  for (eClInfo& cl : theNetMgr._cl) cl._weapon = 0;

  // The local hero (avatar 0) writes its choice into this machine's record.
  m[0]->setCursor(10, true);
  EXPECT_EQ(theNetMgr._cl[1]._weapon, 10);
  EXPECT_EQ(theNetMgr._cl[0]._weapon, 0);
  m[0]->setCursor(9, true);
  EXPECT_EQ(theNetMgr._cl[1]._weapon, 9);
  // The hero of avatar 1 follows slot 0's record; the local one follows none.
  theNetMgr._cl[0]._weapon = 10;
  for (MP* h : {m[0], m[1]}) h->update(&h->actor->getPlayer());
  EXPECT_EQ(m[1]->currentItem, 10);
  EXPECT_EQ(m[0]->currentItem, 9);

  const int pads[3] = {1, 0, -1};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    eItemSelector* s = selectorOf(m[i]);
    s->update(&s->actor->getPlayer());
    EXPECT_EQ(s->isLocal, i == 0);
    ePadGadget* pad = arena.heroes[i]->gadget<ePadGadget>();
    pad->bindActivePadIndex();
    EXPECT_EQ(pad->playerIndex, pads[i]) << "the player using the avatar";
  }
  // A client's pad of an avatar nobody plays leaves everything as it was.
  ePadGadget* idle = arena.heroes[2]->gadget<ePadGadget>();
  idle->movementRate = 0.5f;
  eInputManager::setActivePad(3);
  idle->update(&idle->actor->getPlayer());
  EXPECT_EQ(idle->playerIndex, -1);
  EXPECT_EQ(eInputManager::getActivePad(), 3);

  theMPGame.setMPSplitScreenMode();
  eInputManager::setActivePad(0);
}

// While predicted moves replay, the selector stands.
TEST_F(Selector, NothingHappensWhileMovesReplay) {
  MP* m = hero();
  eItemSelector* s = selectorOf(m);
  m->counts[9] = 0;
  m->counts[10] = 3;
  _IsReplay = true;
  frame(s);
  _IsReplay = false;
  EXPECT_EQ(m->currentItem, 9) << "no switch to the next weapon";
  frame(s);
  EXPECT_EQ(m->currentItem, 10);
}

}  // namespace
