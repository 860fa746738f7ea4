#include "engine/scene/ePhysicProp.h"

#include "foundation/eArchive.h"

eString ePhysicProp::toName() const { return eString::printf("<%u>", surfaceType); }

eArchive& operator<<(eArchive& ar, ePhysicProp& p) {
  if (ar.getVersion() >= 108) return ar << p.surfaceType << p.attribute << p.materialKind;
  return ar << p.surfaceType;
}
