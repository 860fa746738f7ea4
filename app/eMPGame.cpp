#include "app/eMPGame.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "app/eApplication.h"
#include "engine/engineRegistration.h"
#include "engine/scene/eScene.h"
#include "engine/scene/eStaticSwitch.h"
#include "engine/render/ngl.h"
#include "foundation/eAction.h"
#include "foundation/errors.h"
#include "foundation/platform/gle.h"
#include "foundation/platform/platformLink.h"
#include "script/runtime/StaticPool.h"
#include "foundation/natives/eEnumMsg.h"
#include "script/sound/eSnd.h"
#include "sound/getPlayerAndObserver.h"

E_REGISTER(eMPGame, Gadget, 0x05053110);

namespace {
constinit eMeshInstanceLink instanceLink{};
}  // namespace

const eMeshInstanceLink& meshInstanceLink() { return instanceLink; }
void setMeshInstanceLink(const eMeshInstanceLink& link) { instanceLink = link; }

eMPGame theMPGame;

namespace {

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

// ---- Script interface ----

E_FEATURES(kMPGameFeatures)
  E_STATUS("isMPClient"),
  E_STATUS("isMPServer"),
  E_STATUS("isMP"),
  E_STATUS("isSP"),
  E_SIMPLE_PROC("getObserverByActor", eMPGame, getObserverByActor),
E_FEATURES_END

int eMPGame::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kMPGameFeatures, self, Gadget::handler);
  return eObject::handler(self, msg);
}

bool eMPGame::getStatus(const eString& name, eObject* param) {
  const bool network = activeViewport >= 0;
  if (name == "isMPClient") return isMPClient();
  if (name == "isMPServer") return isMPServer();
  if (name == "isMP") return network;
  // A local game, one player or a split screen, is a single-player game to
  // the scripts: only a network game is not.
  if (name == "isSP") return !network;
  return Gadget::getStatus(name, param);
}

// ---- Players ----

eMPGame::eMPGame() {
  setName("theMPGame");
  if (this == &theMPGame) mkRef();
}

void eMPGame::attachPlayer(Actor* actor, eObserver* camera) {
  if (viewportCount == kMaxViewports) errorf("Too many players. (max %i)", kMaxViewports);
  if (actor) ++playerCount;
  heroSlots[viewportCount] = actor;
  eMPViewport& v = viewports[viewportCount++];
  v.actor = actor;
  v.observer = camera;
  v.postDrawOp = nullptr;
}

void eMPGame::detachAllPlayers() {
  for (int i = 0; i < viewportCount; ++i) {
    viewports[i] = eMPViewport();
    heroSlots[i] = nullptr;
  }
  viewportCount = playerCount = 0;
}

int eMPGame::findPlayer(Actor* a) const {
  for (int i = 0; i < playerCount; ++i)
    if (viewports[i].actor == a) return i;
  return -1;
}

eObserver* eMPGame::getObserverByActor(Actor* a) {
  const int i = findPlayer(a);
  return getObserver(i < 0 ? 0 : i);
}

int eMPGame::convertActorNameToMPViewportIndex(Actor* a) const {
  const int i = namedViewportIndex(a);
  return i == 0 || i < viewportCount ? i : -1;
}

int eMPGame::namedViewportIndex(Actor* a) const {
  if (!a) return -1;
  const eString& name = a->getName();
  const int length = name.length();
  if (length < 5 || name[0] != '$') return -1;
  for (int k = 1; k <= 4; ++k)
    if (!isAsciiLetter(name[k])) return -1;
  if (length == 5) return 0;
  if (length < 7) return -1;
  const long n = std::strtol(*name + 6, nullptr, 10);
  return n >= 2 ? static_cast<int>(std::min<long>(n - 1, INT_MAX)) : -1;
}

eMPViewport* eMPGame::convertActorNameToMPViewport(Actor* a) {
  const int i = convertActorNameToMPViewportIndex(a);
  return &viewports[i < 0 ? 0 : i];
}

void eMPGame::registerInStaticPool(const char* scriptPath) {
  static const char* const kNames[kMaxViewports] = {"hero", "hero2", "hero3", "hero4"};
  for (int i = 0; i < kMaxViewports; ++i) theStaticPool.registerNode(kNames[i], &Actor::_TypeInfo, scriptPath, &heroSlots[i]);
}

// ---- Viewports ----

namespace {

struct Grid {
  int rows, columns;
};

Grid gridOf(int viewports) {
  const int rows = viewports >= 2 ? 2 : 1;
  return {rows, (viewports + rows - 1) / rows};
}

}  // namespace

float eMPGame::getAspect() const {
  if (activeViewport != kGrid || viewportCount == 0) return 1.0f;
  const Grid g = gridOf(viewportCount);
  return static_cast<float>(g.rows) / static_cast<float>(g.columns);
}

void eMPGame::drawViewport(int i, eDrawContext* dc, eScene* scene) {
  eMPViewport& v = viewports[i];
  if (scene && v.observer) scene->draw(dc, v.observer);
  if (v.postDrawOp) v.postDrawOp->postDraw(dc);
}

void eMPGame::draw(eDrawContext* dc, eScene* scene) {
  meshInstanceLink().preFrame(dc);
  if (activeViewport == kGrid) {
    if (viewportCount > 0) {
      const Grid g = gridOf(viewportCount);
      const int width = gleWindowWidth(), height = gleWindowHeight();
      const int w = width / g.columns, h = height / g.rows;
      ORTHO_H = 448.0f / static_cast<float>(g.rows);
      for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.columns; ++c) {
          const int i = r * g.columns + c;
          if (i >= viewportCount) continue;
          glViewport(c * w, h * (g.rows - 1 - r), w, h);
          eStaticSwitch::_childIndex = i;
          drawViewport(i, dc, scene);
        }
      ORTHO_H = 448.0f;
      glViewport(0, 0, width, height);
    }
  } else {
    const int i = activeViewport >= 0 ? activeViewport : 0;
    eStaticSwitch::_childIndex = activeViewport == kOneScreen ? -1 : i;
    if (i < viewportCount) drawViewport(i, dc, scene);
  }
  eStaticSwitch::_childIndex = -1;
  meshInstanceLink().postFrame(dc);
}
