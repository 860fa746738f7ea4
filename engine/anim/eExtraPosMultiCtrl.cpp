#include "engine/anim/eExtraPosMultiCtrl.h"

#include "engine/anim/srpCtrlAttach.h"
#include "engine/scene/eTransform.h"

E_REGISTER(eExtraPosMultiCtrl, eCtrl<eSRP>, 0x9710AFFA);

eSRP eExtraPosMultiCtrl::getValue(eAnimate* anim) {
  eSRP v = inner ? inner->getValue(anim) : srp;
  if (scaleMode) {
    v.position = ePoint3(v.position.x * factors.x, v.position.y * factors.y, v.position.z * factors.z);
  } else {
    eSRP frame = parent ? parent->getWorldSRP() : eSRP(eCtorIDENTITY);
    frame.position = ePoint3(0, 0, 0);
    eMatrix4 m;
    frame.toInverseMatrix4(m);
    v.position = v.position + m.xform43(offset);
  }
  v.scale *= scaleFactor;
  return v;
}

void attachMultiPosController(eTransform** node, eExtraPosMultiCtrl** out) {
  if (!node || !*node) return;
  eTransform* n = *node;
  eExtraPosMultiCtrl* c = findOrWrapSRPCtrl<eExtraPosMultiCtrl>(n, [n](eCtrl<eSRP>* own) {
    auto* made = new eExtraPosMultiCtrl(own);
    if (!own) made->srp = n->getLocalSRP();
    return made;
  });
  c->parent = n->getParentTransform();
  *out = c;
}
