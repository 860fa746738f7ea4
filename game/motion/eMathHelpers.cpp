#include "game/motion/eMathHelpers.h"

#include <cmath>
#include <tuple>

#include "foundation/eGeom.h"
#include "foundation/natives/eEnumMsg.h"
#include "foundation/eRnd.h"

E_REGISTER(eMathHelpers, Gadget, 0x00465721);

namespace {
constinit eMathLink installedMathLink{};
}  // namespace

const eMathLink& mathLink() { return installedMathLink; }
void setMathLink(const eMathLink& link) { installedMathLink = link; }

eMathHelpers theMath;

E_FEATURES(kMathFeatures)
  E_STACK_PROC("computeYaw", eMathHelpers, computeYawT, T_FLOAT, T_QUATF),
  E_STACK_PROC("slerp", eMathHelpers, slerpT, T_QUATF, T_QUATF, T_QUATF, T_FLOAT),
  E_STACK_PROC("rand", eMathHelpers, randT, T_FLOAT),
  E_STACK_PROC("getX", eMathHelpers, getXT, T_FLOAT, T_PT3F),
  E_STACK_PROC("getY", eMathHelpers, getYT, T_FLOAT, T_PT3F),
  E_STACK_PROC("getZ", eMathHelpers, getZT, T_FLOAT, T_PT3F),
  E_STACK_PROC("setX", eMathHelpers, setXT, T_PT3F, T_PT3F, T_FLOAT),
  E_STACK_PROC("setY", eMathHelpers, setYT, T_PT3F, T_PT3F, T_FLOAT),
  E_STACK_PROC("setZ", eMathHelpers, setZT, T_PT3F, T_PT3F, T_FLOAT),
  E_STACK_PROC("invertQuat", eMathHelpers, invertQuatT, T_QUATF, T_QUATF),
  E_STACK_PROC("mulQuat", eMathHelpers, mulQuatT, T_QUATF, T_QUATF, T_QUATF),
  E_STACK_PROC("buildYawQuatFromHeadingVec", eMathHelpers, buildYawQuatFromHeadingVecT, T_QUATF, T_VEC3F),
  E_STACK_PROC("buildQuat", eMathHelpers, buildQuatT, T_QUATF, T_FLOAT, T_FLOAT, T_FLOAT, T_FLOAT),
  E_STACK_PROC("convert3DPointInto2DScreenSpace", eMathHelpers, convert3DPointInto2DScreenSpaceT, T_INT, T_PT3F),
E_FEATURES_END

E_TABLE_HANDLER(eMathHelpers, eObject, kMathFeatures)

eMathHelpers::eMathHelpers() {
  setName(eString("math"));
  if (this == &theMath) mkRef();  // the static object is never freed
}

namespace {

// The arguments of a stack procedure lie from the first (deepest) up; the
// result replaces them from the first argument's place.
template <class T>
T arg(Cell*& at) {
  T v = ScriptValueOf<T>::get(at);
  at += _TypeWidths[ScriptValueOf<T>::type];
  return v;
}

template <class... A>
Cell* firstArg(Cell* top) {
  return top - (0 + ... + _TypeWidths[ScriptValueOf<A>::type]);
}

// Pops arguments of types A..., calls f with them, pushes its result.
template <class R, class... A, class F>
Cell* replace(Cell* top, F f) {
  Cell* first = firstArg<A...>(top);
  Cell* at = first;
  // Braced initialisation keeps the arguments' order of evaluation.
  struct Args {
    std::tuple<A...> values;
  } args{{arg<A>(at)...}};
  return pushCell(first, std::apply(f, args.values));
}

}  // namespace

float eMathHelpers::computeYaw(const eQuat& q) { return ::computeYaw(q); }

eQuat eMathHelpers::invertQuat(const eQuat& q) {
  const float n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
  if (n == 0.0f) return eQuat(0, 0, 0, 0);
  return eQuat(-q.x / n, -q.y / n, -q.z / n, q.w / n);
}

eQuat eMathHelpers::buildYawQuatFromHeadingVec(const ePoint3& v) {
  const float angle = std::atan2(-v.x, -v.y);
  return eQuat(0, 0, std::sin(angle / 2.0f), std::cos(angle / 2.0f));
}

Cell* eMathHelpers::computeYawT(Cell* top) { return replace<float, eQuat>(top, computeYaw); }

Cell* eMathHelpers::slerpT(Cell* top) {
  return replace<eQuat, eQuat, eQuat, float>(top, [](const eQuat& a, const eQuat& b, float t) {
    eQuat q;
    q.slerp(a, b, t);
    return q;
  });
}

Cell* eMathHelpers::randT(Cell* top) { return pushCell(top, eRnd::ranf()); }
Cell* eMathHelpers::getXT(Cell* top) { return replace<float, ePoint3>(top, [](const ePoint3& p) { return p.x; }); }
Cell* eMathHelpers::getYT(Cell* top) { return replace<float, ePoint3>(top, [](const ePoint3& p) { return p.y; }); }
Cell* eMathHelpers::getZT(Cell* top) { return replace<float, ePoint3>(top, [](const ePoint3& p) { return p.z; }); }

Cell* eMathHelpers::setXT(Cell* top) {
  return replace<ePoint3, ePoint3, float>(top, [](ePoint3 p, float v) { return p.x = v, p; });
}
Cell* eMathHelpers::setYT(Cell* top) {
  return replace<ePoint3, ePoint3, float>(top, [](ePoint3 p, float v) { return p.y = v, p; });
}
Cell* eMathHelpers::setZT(Cell* top) {
  return replace<ePoint3, ePoint3, float>(top, [](ePoint3 p, float v) { return p.z = v, p; });
}

Cell* eMathHelpers::invertQuatT(Cell* top) { return replace<eQuat, eQuat>(top, invertQuat); }

Cell* eMathHelpers::mulQuatT(Cell* top) {
  return replace<eQuat, eQuat, eQuat>(top, [](const eQuat& a, const eQuat& b) { return a * b; });
}

Cell* eMathHelpers::buildYawQuatFromHeadingVecT(Cell* top) {
  return replace<eQuat, ePoint3>(top, buildYawQuatFromHeadingVec);
}

Cell* eMathHelpers::buildQuatT(Cell* top) {
  return replace<eQuat, float, float, float, float>(
      top, [](float x, float y, float z, float a) { return ::buildQuat(x, y, z, a); });
}

Cell* eMathHelpers::convert3DPointInto2DScreenSpaceT(Cell* top) {
  return replace<int, ePoint3>(
      top, [](const ePoint3& p) { return installedMathLink.isOnScreen(p, 1.0f) ? 1 : 0; });
}
