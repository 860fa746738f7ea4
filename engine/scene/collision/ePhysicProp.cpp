#include "engine/scene/collision/ePhysicProp.h"

#include "foundation/eArchive.h"

const ePhysicProp::Desc ePhysicProp::SurfaceTypeDesc[NumSurfaceTypes] = {
    {NORMAL, "NORMAL"},
    {ICE, "ICE"},
    {CLIMB, "CLIMB"},
    {EARWALK, "EARWALK"},
    {SWAMP_FLOOR, "SWAMP_FLOOR"},
    {SWAMP_WALL, "SWAMP_WALL"},
    {HURT_GROUND, "HURT_GROUND"},
    {HURT_OBJECT, "HURT_OBJECT"},
    {SWAMP_RAMP, "SWAMP_RAMP"},
    {KILL_WATER, "KILL_WATER"},
    {GIRAFFE_WATER, "GIRAFFE_WATER"},
    {ICE_JUMP, "ICE_JUMP"},
    {SWAMP_SLOW, "SWAMP_SLOW"},
    {HURT_LAVA, "HURT_LAVA"},
    {KILL_OBJECT, "KILL_OBJECT"},
    {DESTROYABLE, "DESTROYABLE"},
    {HURT_NO_RESPONSE, "HURT_NO_RESPONSE"},
    {SWAMP_SPEED, "SWAMP_SPEED"},
    {PRECIPICE, "PRECIPICE"},
    {KILL_LAVA, "KILL_LAVA"},
    {MARQUISE, "MARQUISE"},
    {NMESH_FAT, "NMESH_FAT"},
    {NMESH_SLIM, "NMESH_SLIM"},
    {NMESH_B, "NMESH_B"},
    {NMESH_C, "NMESH_C"},
    {0, nullptr},
};

eString ePhysicProp::toName() const {
  const u32 id = surfaceType & kIdMask;
  eString s = "<";
  if (id < NumSurfaceTypes && SurfaceTypeDesc[id].name)
    s += SurfaceTypeDesc[id].name;
  else
    s += eString::printf("%u", id);
  s += ">";
  switch (materialKind) {
    case GRASS: return s + "<GRASS>";
    case WOOD: return s + "<WOOD>";
    case METAL: return s + "<METAL>";
    case STONE: return s + "<STONE>";
    case SNOW: return s + "<SNOW>";
    case SAND: return s + "<SAND>";
    default: return s;
  }
}

bool ePhysicProp_equals(ePhysicProp& a, ePhysicProp& b) { return a == b; }

eArchive& operator<<(eArchive& ar, ePhysicProp& p) {
  if (ar.getVersion() > 107) return ar << p.surfaceType << p.attribute << p.materialKind;
  u32 w = 0;
  if (!ar.isLoading()) {
    // The packed form holds what the table, the high kinds and the two
    // attribute codes can say.
    u32 entry = 0;
    while (entry + 1 < ePhysicProp::NumSurfaceTypes && ePhysicProp::SurfaceTypeDesc[entry].value != p.surfaceType) ++entry;
    w = u32(p.materialKind & 0xF000) << 16 | (p.attribute == 64 ? 1u : p.attribute == 16 ? 2u : 0u) << 24 | entry;
    return ar << w;
  }
  ar << w;
  p.materialKind = static_cast<u16>((w >> 16) & 0xF000);
  const u32 code = (w >> 24) & 0xF;
  if (code == 1) p.attribute = 64;
  if (code == 2) p.attribute = 16;
  const u32 entry = w & 0x00FFFFFF;
  if (entry >= ePhysicProp::NumSurfaceTypes)
    ar.broken("surface type %u lies outside the table of %d surface types.", entry, ePhysicProp::NumSurfaceTypes);
  p.surfaceType = ePhysicProp::SurfaceTypeDesc[entry].value;
  return ar;
}
