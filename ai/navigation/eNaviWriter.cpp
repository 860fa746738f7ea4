#include "ai/navigation/eNaviWriter.h"

#include "ai/navigation/eNaviWorld.h"
#include "ai/navigation/naviInternal.h"
#include "foundation/eArchive.h"

namespace {

// The compact record serialize3fXArray reads: tag, class, count, then four
// floats a point.
void writeVertices(eArchive& ar, e3fXArray* vertices) {
  if (ar.writeRef(vertices)) return;
  const eTypeInfo* type = vertices->getType();
  ar << type;
  s32 n = vertices->count;
  ar << n;
  for (int i = 0; i < n; ++i) {
    float w = 0;
    ar << vertices->data[i] << w;
  }
}

}  // namespace

std::vector<u8> naviCacheBytes(eNaviWorld& world) {
  eArchive ar;
  ar.saveBegin(149, false);
  u8 version = eNaviWorld::kVersion;
  u32 tables = static_cast<u32>(world.numNaviTables), n = static_cast<u32>(world.meshes.size());
  ar << version << tables << n;
  const naviRecordScope scope(world.numNaviTables, static_cast<int>(n));
  for (eRef<eNaviMesh>& m : world.meshes) {
    ar.writeRef(m.get());
    const eTypeInfo* type = m->getType();
    ar << type;
    writeVertices(ar, m->vertices);
    m->serializeBody(ar);
  }
  ar.saveClose();
  return std::vector<u8>(ar.data(), ar.data() + ar.size());
}
