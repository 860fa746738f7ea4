// Archives whose records name the object they are read in, where a record
// reads a reference only to let go of it or counts one that may loop back:
// each is refused. Made by the engine's own writer, one reference changed to
// entry 0 (the root itself).
#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/eBitmap.h"
#include "engine/scene/geometry/ePhyTriMesh.h"
#include "engine/scene/eScene.h"
#include "foundation/tests/archive_bytes.h"

namespace heldArchives {

struct Archive {
  std::string what;
  std::vector<u8> bytes;
  std::string refusal;  // the end of the message
};

inline std::string refusal(const char* cls, const char* how) {
  return std::string("a ") + cls + " " + how + " a " + cls + " that is still being read.";
}

// A scene that lists itself among its obsolete entries.
inline Archive sceneDroppingItself() {
  eRef<eScene> scene(new eScene);
  const float background[3] = {0.125f, 0.25f, 0.375f};
  std::copy(std::begin(background), std::end(background), scene->background);
  ArBytes b{saveToMemory(scene, eScene::AR_VERSION_CURRENT)};
  // The background, then the count of obsolete entries.
  const std::vector<u8> at = ArBytes().f32(0.125f).f32(0.25f).f32(0.375f).u32(0).v;
  const long count = std::search(b.v.begin(), b.v.end(), at.begin(), at.end()) - b.v.begin() + 12;
  b.set(count, 1).insert(count + 4, 2);
  return {"scene-drops-itself", b.v, refusal("eScene", "drops")};
}

// A skinning modifier whose unused reference (word 2 of its record, after
// the empty skin array and the bone count) or whose next modifier (word 6,
// the last) is itself.
inline Archive skinNaming(bool next) {
  ArBytes b{saveToMemory(eRef<ePhyTriMesh>(new ePhyTriMesh), eScene::AR_VERSION_CURRENT)};
  b.set(next ? -4 : 20 + 2 * 4, 2);
  return {next ? "skin-is-its-own-next" : "skin-drops-itself", b.v,
          refusal("ePhyTriMesh", next ? "counts" : "drops")};
}

// A bitmap whose unused last reference is itself.
inline Archive bitmapDroppingItself() {
  ArBytes b{saveToMemory(eRef<eBitmap>(new eBitmap), eScene::AR_VERSION_CURRENT)};
  return {"bitmap-drops-itself", b.set(-4, 2).v, refusal("eBitmap", "drops")};
}

inline std::vector<Archive> all() {
  return {sceneDroppingItself(), skinNaming(false), skinNaming(true), bitmapDroppingItself()};
}

}  // namespace heldArchives
