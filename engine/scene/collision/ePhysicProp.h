// ePhysicProp: the surface property of a material: the surface type for the
// movement physics and the collision queries (an id in bits 0..27 and flag
// bits 28..31: 0x1 water, 0x2 hurting, 0x4 swamp, 0x8 destroyable), the
// material kind the surface is made of, and an attribute.
#pragma once
#include "foundation/eString.h"
#include "sdk/types.h"

class eArchive;

struct ePhysicProp {
  static constexpr int NumSurfaceTypes = 26;  // the last entry ends the table

  enum SurfaceType : u32 {
    NORMAL = 0x00000000,
    ICE = 0x00000001,
    CLIMB = 0x00000002,
    EARWALK = 0x00000003,
    SWAMP_FLOOR = 0x40000004,
    SWAMP_WALL = 0x40000005,
    HURT_GROUND = 0x20000006,
    HURT_OBJECT = 0x20000007,
    SWAMP_RAMP = 0x40000008,
    KILL_WATER = 0x30000009,
    GIRAFFE_WATER = 0x1000000A,
    ICE_JUMP = 0x0000000B,
    SWAMP_SLOW = 0x4000000C,
    HURT_LAVA = 0x2000000D,
    KILL_OBJECT = 0x2000000E,
    DESTROYABLE = 0x80000000,
    HURT_NO_RESPONSE = 0x20000010,
    SWAMP_SPEED = 0x40000011,
    PRECIPICE = 0x00000012,
    KILL_LAVA = 0x20000013,
    MARQUISE = 0x00000014,
    NMESH_FAT = 0x00000015,
    NMESH_SLIM = 0x00000016,
    NMESH_B = 0x00000017,
    NMESH_C = 0x00000018,
  };
  enum : u32 { kIdMask = 0x0FFFFFFF, kWater = 0x10000000, kHurt = 0x20000000, kSwamp = 0x40000000 };
  enum MaterialKind : u16 { GRASS = 0, SAND = 1, WOOD = 0x1000, METAL = 0x2000, STONE = 0x4000, SNOW = 0x8000 };

  struct Desc {
    u32 value;
    const char* name;
  };
  static const Desc SurfaceTypeDesc[NumSurfaceTypes];

  u32 surfaceType = NORMAL;
  u16 materialKind = GRASS;
  u16 attribute = 0;

  // "<" surface name ">" and the material kind's tag, e.g. "<ICE><WOOD>". The
  // name comes from the id bits alone; an id outside the table shows as its
  // number.
  eString toName() const;
  bool operator==(const ePhysicProp&) const = default;
};

bool ePhysicProp_equals(ePhysicProp& a, ePhysicProp& b);

// Archives of version 108 on: type, attribute, kind. Older ones hold one
// packed word: kind in bits 28..31, attribute code in 24..27 (1: 64, 2: 16),
// the table entry in 0..23; an entry beyond the table breaks the archive.
eArchive& operator<<(eArchive& ar, ePhysicProp& p);
