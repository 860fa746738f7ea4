#include "app/net/eLobby.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <strings.h>

#include "app/eApplication.h"
#include "app/eMPGame.h"
#include "engine/render/draw2D.h"
#include "engine/render/eBitmap.h"
#include "engine/render/eDrawContext.h"
#include "engine/render/eOrtho2D.h"
#include "engine/scene/eScene.h"
#include "engine/scene/eStaticSwitch.h"
#include "engine/scene/eTraverseAction.h"
#include "foundation/angleUnits.h"
#include "foundation/console.h"
#include "foundation/eLang.h"
#include "foundation/platform/eInputManager.h"
#include "script/model/eModelCache.h"
#include "script/runtime/Actor.h"
#include "script/runtime/Script.h"
#include "sdk/host/options.h"

namespace {
eLobbyDrawLink theLobbyDrawLink;
}  // namespace

const eLobbyDrawLink& lobbyDrawLink() { return theLobbyDrawLink; }
void setLobbyDrawLink(const eLobbyDrawLink& link) { theLobbyDrawLink = link; }

E_REGISTER(eChat, eObject, 0x54315431);
E_REGISTER(eVote, eChat, 0x54315432);
E_REGISTER(eVoteDrawProxy, eNode, 0x05071800);

bool eCharacterSel::_IsEnabled = true;
bool eChat::_IsEnabled = false;

namespace {

const char* const kStateTags[eVote::kStateTexts] = {
    "press_start_and_choose_new_match", "warmup_press_start_and_choose_new_match", "client_warmup",
    "client_wait_for_new_match",        "starting_new_match",                      "changing_map",
};

constexpr const char* kPictures = "menu/uiMP/CharacterSel/";
// Icon i is drawn on the panel of avatar i.
const char* const kButtonIcons[] = {"B_cross", "B_circle", "B_square", "B_triangle"};
constexpr float kPanelSize = 190.0f, kIconSize = 45.0f, kIconOffset = 135.0f;
const ePoint3 kWhite(1.0f, 1.0f, 1.0f), kVeilColour(0.0f, 0.0f, 0.6f);
constexpr float kVeilAlpha = 0.5f;

// The model-set name of the player's script: "models", else "mesh".
eString modelSetOf(Actor* a) {
  if (!a || !a->script) return eString();
  const eString models = a->script->getMiscStringProp("models", eString());
  return models.isEmpty() ? a->script->getMiscStringProp("mesh", eString()) : models;
}

float menuClock() { return theLobbyDrawLink.menuClock(); }

// The first node of the current scene named so, with a console warning when
// there is none.
eNode* findCamera(const char* name) {
  eScene* scene = eScene::current();
  // The camera class belongs to the game; the registry knows it by name.
  const eTypeInfo* camera = eTypeInfo::getTypeInfoByName("eCamera");
  eNode* n = scene && camera ? findNodeByNameAndType(scene, eString(name), camera) : nullptr;
  if (!n) std::cout << "WARNING: Camera '" << name << "' not found." << eendl;
  return n;
}

}  // namespace

// ---- Character selection ----

void eCharacterSel::postLoadLevel(bool) {
  overlaySwitch = nullptr;
  if (eScene* scene = eScene::current())
    if (eNode* ortho = scene->getChild(eString("OrthoNode")))
      overlaySwitch = findNode(ortho, &eStaticSwitch::_TypeInfo);
  network = shown = theNetMgr._enabled;
  if (network) {
    rankingCamera = findCamera("camera_ranking");
    waiting = false;
  }
  rollDown();
}

void eCharacterSel::postRestart() {
  if (network) {
    if (shown && rankingCamera) theMPGame.sendv(rankingCamera, "cut_to_camera");
    selectLods();
  }
  if (overlaySwitch) overlaySwitch->setFlags(eNode::kVisible, !shown);
}

eRef<eMaterial> eCharacterSel::createCharacterMaterial(const char* name) {
  eRef<eBitmap> b = eBitmap::get(eString(kPictures) + name + ".tga");
  b->convertTo(b->hasAlpha() ? eBitmap::PAL8_RGBA8 : eBitmap::PAL8_RGBX8);
  eRef<eMaterial> m = new eMaterial(b.get());
  m->setTwoSided(true);
  m->setTranspMode(eMaterial::TM_BLEND);
  m->getMap(0)->setWrap(eTexture::WRAP_CLAMP);
  eRef<eMaterialState> white = new eMaterialState;
  white->diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
  m->setMaterialState(white);
  m->upload();
  return m;
}

void eCharacterSel::loadMedia() {
  if (!_IsEnabled) return;
  panel = createCharacterMaterial("characterSel");
  for (int i = 0; i < theMPGame.playerCount && i < eMPGame::kMaxViewports; ++i) {
    const eString model = modelSetOf(theMPGame.getPlayer(i));
    portraits.add(model.isEmpty() ? eRef<eMaterial>() : createCharacterMaterial(*model));
  }
  for (const char* icon : kButtonIcons) buttonIcons.add(createCharacterMaterial(icon));
  veil.setTwoSided(true);
  veil.setTranspMode(eMaterial::TM_BLEND);
  veil.upload();
}

void eCharacterSel::freeMedia() {
  portraits.empty();
  panel = nullptr;
  buttonIcons.empty();
}

void eCharacterSel::selectLods() {
  for (int i = 0; i < theMPGame.viewportCount; ++i)
    if (Actor* a = theMPGame.getPlayer(i))
      if (a->modelCache) a->modelCache->setHighQualityLodBit(false);
  const int slot = theNetMgr.getClientIndex();
  const u8 avatar = slot >= 0 && slot < eNetMgr::kMaxPlayers ? theNetMgr.getPlayerAvatar(slot) : E_NET_NONE;
  if (avatar < theMPGame.viewportCount)
    if (Actor* a = theMPGame.getPlayer(avatar))
      if (a->modelCache) a->modelCache->setHighQualityLodBit(true);
}

void eCharacterSel::rollDown() {
  const float t0 = menuClock();
  rollStart[0] = t0;
  rollStart[1] = t0 + 3;
  rollStart[2] = t0 + 6;
  rollState = 1;
}

void eCharacterSel::rollUpdate() {
  const float clock = menuClock();
  bool allOne = true, allZero = true;
  for (int i = 0; i < 3; ++i) {
    float angle = 90.0f * (clock - rollStart[i]) / 15.0f;
    angle = angle < 0 ? 0 : angle > 90 ? 90 : angle;
    float x = std::sin(angle * ePI / 180.0f);
    x = x < 0 ? 0 : x > 1 ? 1 : x;
    roll[i] = x;
    allOne &= x == 1.0f;
    allZero &= x == 0.0f;
  }
  if (allOne || allZero) rollState = 0;
}

void eCharacterSel::draw2D(eDrawContext* dc) {
  if (!((network && shown) || rollState != 0)) return;
  rollUpdate();
  dc->syncTransform();
  const float w = ORTHO_W, h = ORTHO_H;
  dc->setMaterial(&veil, 0);
  drawTexturedAlphaRect(0, 0, w, h, kVeilColour, kVeilAlpha);
  if (!portraits.isEmpty()) {
    // Avatar 0 rides on factor B, avatar 1 on factor A.
    const float x = std::trunc(w / 2 - 310);
    const float y[2] = {std::trunc(h / 2 - h * (1 - roll[1]) - 200), std::trunc(h / 2 - h * (1 - roll[0]) + 10)};
    for (int i = 0; i < 2; ++i) {
      // Only as many portraits as players: an avatar beyond them has none.
      eMaterial* portrait = i < portraits.length() ? portraits[i].get() : nullptr;
      const bool taken = theNetMgr.convertAvatarToPlayer(static_cast<u8>(i)) >= 0;
      dc->setMaterial(!taken && portrait ? portrait : panel.get(), 0);
      drawTexturedAlphaRect(x, y[i], kPanelSize, kPanelSize, kWhite, 1.0f);
      dc->setMaterial(buttonIcons[i], 0);
      drawTexturedAlphaRect(x + kIconOffset, y[i] + kIconOffset, kIconSize, kIconSize, kWhite, 1.0f);
    }
  }
  // The context keeps no material of ours, which freeMedia or the end of the
  // vote screen may release before the next frame.
  dc->setMaterial(nullptr, 0);
  dc->disableTexture();
}

void eCharacterSel::update(float) {
  if (!shown || waiting || eim_isArrowsControlEnabled()) return;
  eInputManager::setActivePad(0);
  for (int i = 0; i < 2; ++i) {
    if (!eInputManager::isDown(7 + i)) continue;
    clearAndWaitForReleaseOfQuadCircleTriCross();
    selectAvatarAndBeginWait(i);
    return;
  }
}

void eCharacterSel::selectAvatarAndBeginWait(int avatar) {
  char text[32];
  std::snprintf(text, sizeof text, "/setAvatar %i", avatar);
  waiting = true;
  std::cout << "sending to server '" << text << "'. waiting for response..." << eendl;
  theNetMgr.clientSay(text);
}

bool eCharacterSel::dispatchCommand(int player, const char* command, const char* /*argument*/) {
  std::cout << "eCharacterSel::dispatchCommand: " << command << eendl;
  if (player != theNetMgr.getClientIndex()) return false;
  if (std::strcmp(command, "/setAvatarPassed") == 0) {
    std::cout << "join the game" << eendl;
    waiting = shown = false;
    selectLods();
    if (overlaySwitch) overlaySwitch->setFlags(eNode::kVisible, true);
    return true;
  }
  if (std::strcmp(command, "/setAvatarFailed") == 0) {
    waiting = false;
    std::cout << "duplicate, please reselect" << eendl;
    theLobbyDrawLink.playFailSound();
    return true;
  }
  return false;
}

// ---- Chat line ----

namespace {
constexpr host::Option kChatOptions[] = {
    {"-netlog", false, "log the network chat"},
};
constexpr host::OptionTable kChatOptionTable{"eChat", kChatOptions};
}  // namespace

const host::OptionTable& eChat::optionTable() { return kChatOptionTable; }

int eChat::handler(eObject* self, eMsg* msg) {
  if (optionOf(msg, kChatOptionTable)) {
    _IsEnabled = true;
    return 1;
  }
  return eObject::handler(self, msg);
}

bool eChat::onKey(int key) {
  if (theMPGame.activeViewport < 0) return false;
  if (open) {
    if (key == 27 || key == 13) {
      if (key == 13) {
        if (strcasecmp(line, "/break") == 0) {
          std::cout << "breaking to debugger..." << eendl;
        } else if (strcasecmp(line, "/e") == 0) {
          std::cout << "netlog <e>nabled..." << eendl;
          _IsEnabled = true;
        } else if (strcasecmp(line, "/d") == 0) {
          std::cout << "netlog <d>isabled..." << eendl;
          _IsEnabled = false;
        } else {
          theNetMgr.clientSay(line);
        }
      } else {
        theLobbyDrawLink.holdMenuButton();
      }
      open = false;
      eim_resumeKeyboard();
      return true;
    }
    if (key == 8) {
      if (lineLength > 0) line[--lineLength] = 0;
    } else if (key >= 32 && key <= 127 && lineLength < kMaxLine) {
      line[lineLength++] = static_cast<char>(key);
      line[lineLength] = 0;
    }
    return true;
  }
  const int k = key >= 0 && key <= 255 ? std::tolower(key) : key;
  if (k != 't') return false;
  open = true;
  line[0] = 0;
  lineLength = 0;
  eim_suspendKeyboard();
  return true;
}

// ---- Match vote ----

void eVote::log(const char* text) {
  std::cout << text << eendl;
  if (std::strncmp(text, "/cmd:", 5) == 0) {
    // Up to three fields of at most 63 characters; longer ones are cut.
    char fields[3][kMaxLine + 1] = {};
    const char* p = text + 5;
    for (int f = 0; f < 3 && p; ++f) {
      const char* colon = f < 2 ? std::strchr(p, ':') : nullptr;
      const size_t n = colon ? static_cast<size_t>(colon - p) : std::strlen(p);
      std::memcpy(fields[f], p, n < kMaxLine ? n : kMaxLine);
      p = colon ? colon + 1 : nullptr;
    }
    char* end = nullptr;
    const long player = std::strtol(fields[0], &end, 10);
    // Only a whole decimal slot number names a player.
    if (fields[0][0] == 0 || *end != 0 || player < 0 || player >= eNetMgr::kMaxPlayers) return;
    if (!characterSel.dispatchCommand(static_cast<int>(player), fields[1], fields[2]))
      dispatchCommand(static_cast<int>(player), fields[1], fields[2]);
    return;
  }
  std::cout << "/start non /cmd: " << text << eendl;
  if (std::strcmp(text, "/finished") == 0) theNetMgr.setFinishedMode();
}

void eVote::loadMedia() {
  if (!eCharacterSel::_IsEnabled) return;
  for (int i = 0; i < kStateTexts; ++i) stateTexts[i] = theLang.convert(eString(kStateTags[i]));
  characterSel.loadMedia();
}

void eVote::setupOrthoDraw() {
  eScene* scene = eScene::current();
  eNode* ortho = scene ? findNode(scene, &eOrtho2D::_TypeInfo) : nullptr;
  if (ortho) static_cast<eGroup*>(ortho)->attachChild(new eVoteDrawProxy(this), -1);
}

const eStringW& eVote::currentText(float& y0) const {
  static const eStringW none;
  const eJoinPkt& h = theNetMgr._hostInfo;
  y0 = h.matchMode == eNetMgr::kWarmup ? 220.0f : 360.0f;
  if (theNetMgr._pendingRestart) return stateTexts[4];
  if (theNetMgr._pendingGame.levelName[0]) return stateTexts[5];
  return none;
}

void eVote::draw2D(eDrawContext* dc) {
  const eJoinPkt& h = theNetMgr._hostInfo;
  if (h.matchMode != eNetMgr::kWarmup && h.matchMode != eNetMgr::kFinished && !theNetMgr._pendingRestart &&
      !theNetMgr._pendingGame.levelName[0])
    return;
  float y0;
  const eStringW& text = currentText(y0);
  if (text.length() == 0) return;
  const float t = sceneOuterTime(eScene::current());
  const float alpha = std::sqrt(0.5f + 0.5f * std::sin(t * 0.0625f));
  // The lines are cut by the font behind the link; one call per text here.
  theLobbyDrawLink.drawVoteLine(text, y0, alpha, dc);
}

// ---- Draw proxy ----

eVoteDrawProxy::eVoteDrawProxy() { flags |= kDrawPass2 | kNoVFC; }

int eVoteDrawProxy::handler(eObject* self, eMsg* msg) { return eNode::handler(self, msg); }

void eVoteDrawProxy::innerDraw(eDrawContext* dc) {
  if (!vote) return;
  vote->characterSel.update(30.0f * eApplication_tick_delta);
  vote->draw();
  if (vote->characterSel.shown) vote->characterSel.draw2D(dc);
  else vote->draw2D(dc);
}
