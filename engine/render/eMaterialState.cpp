#include "engine/render/eMaterialState.h"

#include <cmath>
#include <ostream>
#include <string>

#include "engine/render/eDrawContext.h"
#include "foundation/eArchive.h"

E_REGISTER(eMaterialState, eRefCounter, 0x1005);

int eMaterialState::_InstanceCount = 0;

eMaterialState::~eMaterialState() {
  --_InstanceCount;
  eDrawContext::forgetFreed(this);
}

namespace {

bool isBlack(const ePoint4& c) {
  return std::fabs(c.x) < 0.0001f && std::fabs(c.y) < 0.0001f && std::fabs(c.z) < 0.0001f;
}
bool same(const ePoint4& a, const ePoint4& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

}  // namespace

void eMaterialState::serialize(eArchive& ar) {
  ar << diffuse << ambient;
  const int v = ar.getVersion();
  if (ar.isLoading() && v < kVersionColours) ambient = diffuse = {0.5f, 0.5f, 0.5f, 1.0f};
  // Older records lack the later fields: loading one gives their defaults,
  // writing one leaves them alone.
  if (v >= kVersionEmissive)
    ar << emissive << specular;
  else if (ar.isLoading())
    emissive = specular = {0.0f, 0.0f, 0.0f, 0.0f};
  if (v >= kVersionShininess)
    ar << shininess;
  else if (ar.isLoading())
    shininess = 0.0f;
  if (v >= kVersionA3D)
    ar << a3d;
  else if (ar.isLoading())
    a3d = true;
}

bool eMaterialState::equals(const eMaterialState* o) const {
  if (!o || !same(emissive, o->emissive) || a3d != o->a3d) return false;
  if (isBlack(specular) && isBlack(o->specular)) return true;
  return same(specular, o->specular) && shininess == o->shininess;
}

eString eMaterialState::toString() const {
  const auto& e = emissive;
  const auto& a = ambient;
  const auto& d = diffuse;
  const auto& s = specular;
  return eString::printf(
      "MS: 0x%08X: %sE:[%4.2f,%4.2f,%4.2f,%4.2f] A:[%4.2f,%4.2f,%4.2f,%4.2f] D:[%4.2f,%4.2f,%4.2f,%4.2f] "
      "S:[%4.2f,%4.2f,%4.2f,%4.2f]/%6.2f.",
      static_cast<u32>(reinterpret_cast<uintptr_t>(this)), a3d ? "[A3D]" : "", e.x, e.y, e.z, e.w, a.x, a.y, a.z,
      a.w, d.x, d.y, d.z, d.w, s.x, s.y, s.z, s.w, shininess);
}

void eMaterialState::dump(std::ostream& os, int indent) const {
  const std::string pad(indent > 0 ? indent : 0, ' ');
  const auto line = [&](const char* label, const ePoint4& c) {
    os << pad << label << c.x << ", " << c.y << ", " << c.z << ", " << c.w << "\n";
  };
  line("material ambient:  ", ambient);
  line("material diffuse:  ", diffuse);
  line("material specular: ", specular);
  line("material emissive: ", emissive);
  os << pad << "material shinines: " << shininess << "\n";
}
