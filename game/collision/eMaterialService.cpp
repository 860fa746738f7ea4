#include "game/collision/eMaterialService.h"

#include <iostream>

#include "engine/render/eMaterial.h"
#include "foundation/console.h"

int eMaterialService::indexOf(u32 type) {
  const u32 index = type & ePhysicProp::kIdMask;
  if (index < static_cast<u32>(ePhysicProp::NumSurfaceTypes)) return static_cast<int>(index);
  static bool warned = false;
  if (!warned) {
    warned = true;
    std::cout << "WARNING: surface type 0x" << std::hex << type << std::dec
              << " lies outside the surface table; taken as NORMAL" << eendl;
  }
  return 0;
}

void eMaterialService::clearMaterials() {
  for (u32& w : matFlags) w &= ~kTouched;
}

void eMaterialService::setCurrentMaterial(const eMaterial* m) { currMat = m ? &m->physicProp() : &defaultProp; }

void eMaterialService::enableCurrMatFlag(u32 mask) {
  wordOf((currMat ? currMat : &defaultProp)->surfaceType) |= mask;
}

bool eMaterialService::ifAnyHurtObjectFound() const {
  return ifTouchMaterial(ePhysicProp::HURT_OBJECT) || ifTouchMaterial(ePhysicProp::HURT_GROUND);
}

void eMaterialService::setIfCheckMaterial(u32 type, bool on) {
  if (on)
    wordOf(type) &= ~kCheckOff;
  else
    wordOf(type) |= kCheckOff;
}

void eMaterialService::setIfTraceMaterial(u32 type, bool on) {
  if (on)
    wordOf(type) &= ~kTraceOff;
  else
    wordOf(type) |= kTraceOff;
}
