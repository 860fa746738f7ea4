#include "engine/anim/eSRPCombineCtrl.h"

#include <array>
#include <bit>
#include <cmath>
#include <ostream>
#include <utility>

#include "foundation/eArchive.h"

namespace {

// A composite's sub-controllers in declaration order.
using Parts = std::array<eCtrlBase*, 3>;

Parts partsOf(const eXYZPoint3Ctrl& c) { return {c.xCtrl, c.yCtrl, c.zCtrl}; }
Parts partsOf(const eXYZEulerRotation& c) { return {c.xCtrl, c.yCtrl, c.zCtrl}; }
Parts partsOf(const eSRPCombineCtrl& c) { return {c.sclCtrl, c.rotCtrl, c.posCtrl}; }

// Same class, and each part missing in both or equal.
template <class C>
bool sameParts(const C& self, eObject* other) {
  if (!other) return false;
  if (other == &self) return true;
  if (!other->instanceOf(&C::_TypeInfo)) return false;
  const Parts a = partsOf(self), b = partsOf(*static_cast<const C*>(other));
  for (int i = 0; i < 3; ++i)
    if (a[i] ? !a[i]->equals(b[i]) : b[i] != nullptr) return false;
  return true;
}

template <class C>
u32 hashParts(const C& self) {
  const u32 uid = C::_TypeInfo.uid;
  const Parts p = partsOf(self);
  u32 h = p[0] ? p[0]->hashcode() ^ (uid << 16) : uid;
  for (int i = 1; i < 3; ++i)
    if (p[i]) h = std::rotl(h, 16) ^ p[i]->hashcode();
  return h;
}

template <class C>
bool anyPartAnimated(const C& self) {
  for (eCtrlBase* p : partsOf(self))
    if (p && p->isAnimated()) return true;
  return false;
}

// Each part's dump, or "no <label> ctrl".
void dumpPart(std::ostream& os, int indent, eCtrlBase* part, const char* label) {
  if (part)
    part->dump(os, indent);
  else
    eCtrl_indent(os, indent) << "no " << label << " ctrl\n";
}

// The header and the three axis parts of a point or Euler controller.
template <class C>
void dumpXYZ(const C& c, std::ostream& os, int indent) {
  eCtrl_indent(os, indent) << "[" << C::_TypeInfo.name << "]\n";
  dumpPart(os, indent + 2, c.xCtrl, "X");
  dumpPart(os, indent + 2, c.yCtrl, "Y");
  dumpPart(os, indent + 2, c.zCtrl, "Z");
}

template <class T>
T valueAt(const eRef<eCtrl<T>>& c, float t, T none) {
  return c ? c->getValue(t) : none;
}

}  // namespace

// ---- eXYZPoint3Ctrl ----

void eXYZPoint3Ctrl::serialize(eArchive& ar) { ar << xCtrl << yCtrl << zCtrl; }

eObject* eXYZPoint3Ctrl::clone(eCloner&) {
  eXYZPoint3Ctrl* copy = new eXYZPoint3Ctrl;
  copy->xCtrl = xCtrl;
  copy->yCtrl = yCtrl;
  copy->zCtrl = zCtrl;
  return copy;
}

void eXYZPoint3Ctrl::dump(std::ostream& os, int indent) { dumpXYZ(*this, os, indent); }

bool eXYZPoint3Ctrl::isAnimated() { return anyPartAnimated(*this); }
bool eXYZPoint3Ctrl::equals(eObject* other) { return sameParts(*this, other); }
u32 eXYZPoint3Ctrl::hashcode() const { return hashParts(*this); }

ePoint3 eXYZPoint3Ctrl::getValue(float t) {
  return {valueAt(xCtrl, t, 0.0f), valueAt(yCtrl, t, 0.0f), valueAt(zCtrl, t, 0.0f)};
}

// ---- eXYZEulerRotation ----

void eXYZEulerRotation::serialize(eArchive& ar) { ar << xCtrl << yCtrl << zCtrl << axisOrder; }

eObject* eXYZEulerRotation::clone(eCloner&) {
  eXYZEulerRotation* copy = new eXYZEulerRotation;
  copy->xCtrl = xCtrl;
  copy->yCtrl = yCtrl;
  copy->zCtrl = zCtrl;
  copy->axisOrder = axisOrder;
  return copy;
}

void eXYZEulerRotation::dump(std::ostream& os, int indent) { dumpXYZ(*this, os, indent); }

bool eXYZEulerRotation::isAnimated() { return anyPartAnimated(*this); }
bool eXYZEulerRotation::equals(eObject* other) { return sameParts(*this, other); }
u32 eXYZEulerRotation::hashcode() const { return hashParts(*this); }

eQuat eXYZEulerRotation::getValue(float t) {
  float e1 = valueAt(xCtrl, t, 0.0f), e2 = valueAt(yCtrl, t, 0.0f), e3 = valueAt(zCtrl, t, 0.0f);
  const u32 i = axisOrder & 3, j = (axisOrder >> 2) & 3, k = (axisOrder >> 4) & 3;
  const bool parity = axisOrder & kParity, repeat = axisOrder & kRepeat;
  if (axisOrder & kFrame) std::swap(e1, e3);
  if (parity) e2 = -e2;

  const float ci = std::cos(e1 * 0.5f), cj = std::cos(e2 * 0.5f), ch = std::cos(e3 * 0.5f);
  const float si = std::sin(e1 * 0.5f), sj = std::sin(e2 * 0.5f), sh = std::sin(e3 * 0.5f);
  const float cc = ci * ch, cs = ci * sh, sc = si * ch, ss = si * sh;
  // A fourth slot takes the component of an axis index 3, which names no axis.
  float a[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  float w;
  if (repeat) {
    a[i] = cj * (cs + sc);
    a[j] = sj * (cc + ss);
    a[k] = sj * (cs - sc);
    w = cj * (cc - ss);
  } else {
    a[i] = cj * sc - sj * cs;
    a[j] = cj * ss + sj * cc;
    a[k] = cj * cs - sj * sc;
    w = cj * cc + sj * ss;
  }
  if (parity) a[j] = -a[j];
  return {a[0], a[1], a[2], -w};
}

// ---- eSRPCombineCtrl ----

void eSRPCombineCtrl::serialize(eArchive& ar) { ar << sclCtrl << rotCtrl << posCtrl; }

eObject* eSRPCombineCtrl::clone(eCloner&) {
  eSRPCombineCtrl* copy = new eSRPCombineCtrl;
  copy->sclCtrl = sclCtrl;
  copy->rotCtrl = rotCtrl;
  copy->posCtrl = posCtrl;
  return copy;
}

void eSRPCombineCtrl::dump(std::ostream& os, int indent) {
  eCtrl_indent(os, indent) << "[" << _TypeInfo.name << "] " << static_cast<void*>(this) << '\n';
  dumpPart(os, indent + 2, posCtrl, "pos");
  dumpPart(os, indent + 2, rotCtrl, "rot");
  dumpPart(os, indent + 2, sclCtrl, "scl");
}

bool eSRPCombineCtrl::isAnimated() { return anyPartAnimated(*this); }
bool eSRPCombineCtrl::equals(eObject* other) { return sameParts(*this, other); }
u32 eSRPCombineCtrl::hashcode() const { return hashParts(*this); }

eSRP eSRPCombineCtrl::getValue(float t) {
  const ePoint3 p = valueAt(posCtrl, t, ePoint3(0.0f, 0.0f, 0.0f));
  const eQuat r = valueAt(rotCtrl, t, eQuat::identityQuat);
  return {r, p, valueAt(sclCtrl, t, 1.0f)};
}

eSRP eSRPCombineCtrl::getValue(eAnimate* player) {
  const ePoint3 p = posCtrl ? posCtrl->getValue(player) : ePoint3(0.0f, 0.0f, 0.0f);
  const eQuat r = rotCtrl ? rotCtrl->getValue(player) : eQuat::identityQuat;
  return {r, p, sclCtrl ? sclCtrl->getValue(player) : 1.0f};
}
