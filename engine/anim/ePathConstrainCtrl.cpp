#include "engine/anim/ePathConstrainCtrl.h"

#include <cmath>
#include <iostream>

#include "engine/anim/eBezierSplineNode.h"
#include "foundation/console.h"
#include "foundation/eArchive.h"

E_REGISTER(ePathConstrainCtrl, eCtrl<ePoint3>, 0x9001fff0);

bool ePathConstrainCtrl::_WarnedNaN = false;

eBezierSplineNode* ePathConstrainCtrl::getPath() const { return path; }

void ePathConstrainCtrl::serialize(eArchive& ar) { ar << path << percentCtrl; }

void ePathConstrainCtrl::dump(std::ostream& os, int indent) {
  eCtrl_indent(os, indent) << "[" << getType()->getName() << "]: path: \"" << (path ? *path->getName() : "")
                           << "\"" << static_cast<const void*>(this) << " / rc: " << getRefCount() << '\n';
}

ePoint3 ePathConstrainCtrl::getValue(float time) {
  if (!path || !percentCtrl) return {0.0f, 0.0f, 0.0f};
  float t = percentCtrl->getValue(time);
  if (std::isnan(t)) {
    if (!_WarnedNaN) std::cout << *eString::printf("WARNING: ONCE: percentVal is NAN = %f", t) << eendl;
    _WarnedNaN = true;
    t = 0.0f;
  }
  return path->getValue(t);
}
