// Level archives a damaged disc or a modder could hold, each made by the
// engine's own writer with one thing changed: the level content tests read
// them, and the level_content fuzz target starts from them.
#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/collision/eALBox.h"
#include "engine/scene/collision/eZone.h"
#include "engine/scene/content/eXRef.h"
#include "engine/scene/eScene.h"
#include "engine/scene/geometry/eBillboard.h"
#include "foundation/eMsg.h"
#include "foundation/tests/archive_bytes.h"

namespace hostileLevels {

struct Level {
  std::string what;
  std::vector<u8> bytes;
  std::string refusal;  // the end of the message; empty: the level loads
};

inline std::vector<u8> save(eScene* level) { return saveToMemory(level, eScene::AR_VERSION_CURRENT); }

// An animated billboard whose transparency mode is none of the material's
// named ones: the load takes it into the second list.
inline Level billboardMode() {
  eCurrentSceneKeeper keep;
  eRef<eScene> level = new eScene;
  eRef<eAnimBillboardTarget> smoke = new eAnimBillboardTarget;
  smoke->iflName = "fx/smoke/smoke.ifl";
  smoke->transpMode = 7;
  level->attachChild1(new eAnimBillboardProxy(smoke));
  return {"billboard-mode-7", save(level), ""};
}

// An external reference whose target is the level it stands in.
inline Level xrefIntoItself() {
  eCurrentSceneKeeper keep;
  eRef<eScene> level = new eScene;
  level->setName("level");
  eRef<eXRefProxy> proxy = new eXRefProxy(new eXRefTarget("build/levels/self.ar", level));
  level->attachChild1(proxy);
  const std::vector<u8> bytes = save(level);
  proxy->setTarget(nullptr);  // the loop of counts goes
  return {"xref-into-its-level", bytes,
          "external reference \"build/levels/self.ar\" names the scene \"level\", which is still being read."};
}

// A box whose two ends on x (of one value) are stored maximum first: the
// load accepts the list, and freeing the level must cope with it.
inline Level boxEndsSwapped() {
  eCurrentSceneKeeper keep;
  eRef<eScene> level = new eScene;
  eGroup* wall = new eGroup("wall", level);
  (new eALBox)->init(wall, {{0.5f, 0, 0}, {0.5f, 1, 1}});
  std::vector<u8> bytes = save(level);
  const s32 min = -(wall->getALBox()->getID() + 2), max = -min;
  // Each end: its value, id, kind and axis, then its neighbours' codes.
  auto codes = [](float value, s32 prev, s32 next) {
    ArBytes b = ArBytes().f32(value).u32(0).u32(static_cast<u32>(prev)).u32(static_cast<u32>(next));
    return b.v;
  };
  auto patch = [&bytes, &codes](s32 prev, s32 next, s32 newPrev, s32 newNext) {
    const std::vector<u8> was = codes(0.5f, prev, next), now = codes(0.5f, newPrev, newNext);
    for (auto at = bytes.begin(); at + 16 <= bytes.end(); ++at)
      if (std::equal(was.begin(), was.begin() + 4, at) && std::equal(was.begin() + 8, was.end(), at + 8)) {
        std::copy(now.begin() + 8, now.end(), at + 8);
        return;
      }
  };
  patch(-1, max, max, 1);  // the minimum end: after the maximum, then the tail
  patch(min, 1, -1, min);  // the maximum end: after the head, then the minimum
  return {"box-ends-swapped", bytes, ""};
}

// A zone's message whose sender is a zone outside the level, reached only
// through that uncounted sender, which holds itself through its own action.
inline Level senderHoldingItself() {
  eCurrentSceneKeeper keep;
  eRef<eScene> level = new eScene;
  eBoxZone* zone = new eBoxZone({{0, 0, 0}, {10, 10, 10}});
  level->attachChild1(zone);
  eRef<eBoxZone> outside = new eBoxZone({{0, 0, 0}, {1, 1, 1}});
  eAction itself(outside, "wake", nullptr, 0, false);
  outside->addEnterAction(itself);
  eRef<eRefMsg> hello = new eRefMsg("hello", nullptr);
  hello->setSender(outside);
  eAction greet(new eNode("bell", level), "ring", hello, 0, false);
  zone->addEnterAction(greet);
  const std::vector<u8> bytes = save(level);
  outside->getEnterActions().actions.empty();  // the loop of counts goes
  return {"sender-holds-itself", bytes, "a eBoxZone counts a eBoxZone that is still being read."};
}

inline std::vector<Level> all() {
  return {billboardMode(), xrefIntoItself(), boxEndsSwapped(), senderHoldingItself()};
}

}  // namespace hostileLevels
