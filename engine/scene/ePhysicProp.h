// ePhysicProp: the surface property of a material, as far as materials carry
// it until the geometry code takes this file over: the surface type, the
// material kind and an attribute.
#pragma once
#include "foundation/eString.h"
#include "sdk/types.h"

class eArchive;

struct ePhysicProp {
  u32 surfaceType = 0;
  u16 materialKind = 0;
  u16 attribute = 0;

  // "<" surface type ">" for messages.
  eString toName() const;
  bool operator==(const ePhysicProp&) const = default;
};

// Archives after version 107: type, attribute, kind; older ones one packed word.
eArchive& operator<<(eArchive& ar, ePhysicProp& p);
