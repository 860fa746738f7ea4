#include "fx/eFSGlowFX.h"

#include "foundation/platform/gle.h"

// The script interface is eFSOp's: the class declares no handler of its own.
constinit eTypeInfo eFSGlowFX::_TypeInfo("eFSGlowFX", 0x7010313, &eFSOp::_TypeInfo, &eFSGlowFX::newObject,
                                         &eFSOp::handler, 0);
eObject* eFSGlowFX::newObject() { return eNewObject<eFSGlowFX>(); }
u32 eFSGlowFX_ClassID = eTypeInfo::registerTypeInfo(&eFSGlowFX::_TypeInfo);

eFSGlowFX theFSGlowFX;

eFSGlowFX::eFSGlowFX() {
  setName("glow");
  if (this == &theFSGlowFX) mkRef();
}

void eFSGlowFX::begin(Actor* a, State* s) {
  eFSOp::begin(a, s);
  gleSetFSGlowFilterCtrl(&glow);
  glow.set(0.0f);
}

void eFSGlowFX::end(Actor* a, State* s) {
  gleSetFSGlowFilterCtrl(nullptr);
  eFSOp::end(a, s);
}
