#include "ui/hud/hudModifiers.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "foundation/console.h"
#include "foundation/eColorConversion.h"
#include "foundation/unitByte.h"

E_REGISTER(eFanMeshModyfier, eModifier, 0x4012223);
E_REGISTER(eBarMeshModyfier, eModifier, 0x22111137);
E_REGISTER(eVerticalBarModifier, eBarMeshModyfier, 0x13062007);
E_REGISTER(eTrivialMeshModifier, eModifier, 0x1904DEAD);
E_REGISTER(eCircularMeshModifier, eBarMeshModyfier, 0x20061207);
E_REGISTER_FLAGS(eUIModifierBase, eModifier, 0xB1AB1A00, 2);
E_REGISTER(eScoreCounterModifier, eUIModifierBase, 0x29062007);

namespace {

constexpr float kDegToRad = 0.017453292f;

eRGBAColor toBytes(const ePoint4& c) { return {byteWrapped(c.x), byteWrapped(c.y), byteWrapped(c.z), byteWrapped(c.w)}; }

// A strip of n vertices: positions (0, 0, 0), colours, texSets coordinate sets.
eGeoSet* stripGeoSet(int n, int texSets, u32 editFlags, bool white) {
  eGeoSet* gs = new eGeoSet;
  gs->setVertexCount(n);
  gs->setNumTexCoordArrays(texSets);
  gs->beginEdit(editFlags);
  for (int k = 0; k < n; ++k) gs->getPointArray()->data[k] = ePoint3(0.0f, 0.0f, 0.0f);
  auto* colours = new eGeoArray<eRGBAColor>(n);
  for (int k = 0; k < n; ++k) colours->data[k] = white ? eRGBAColor{255, 255, 255, 255} : eRGBAColor{0, 0, 0, 0};
  gs->setColorArray(colours);
  auto* strip = new eGeoArray<u16>(1);
  strip->data[0] = static_cast<u16>(n);
  gs->setStripArray(strip);
  gs->endEdit();
  return gs;
}

// a x (1 - t) + b x t per component.
ePoint4 mix(const ePoint4& a, const ePoint4& b, float t) {
  return {a.x * (1 - t) + b.x * t, a.y * (1 - t) + b.y * t, a.z * (1 - t) + b.z * t, a.w * (1 - t) + b.w * t};
}

eGeoSet* quadGeoSet() { return stripGeoSet(4, 0, eGeoSet::kPoints | eGeoSet::kColors, false); }

// Offset of a width x height quad: centred unless corner-anchored.
ePoint3 anchorOffset(int cornerAnchored, float width, float height) {
  return cornerAnchored == 0 ? ePoint3(-width / 2, -height / 2, 0.0f) : ePoint3(0.0f, 0.0f, 0.0f);
}

// The four corners (0, 0), (w, 0), (0, h), (w, h) with y starting at y0.
void writeCorners(eGeoSet* gs, float w, float y0, float h, const ePoint3& o) {
  const ePoint3 c[4] = {{0, y0, 0}, {w, y0, 0}, {0, h, 0}, {w, h, 0}};
  e3fXArray* p = gs->getPointArray();
  for (int k = 0; k < 4 && k < p->count; ++k) p->data[k] = c[k] + o;
}

}  // namespace

// ---- Fan ----

void eFanMeshModyfier::evalState(eGeoSet* gs) {
  if (!dirty) return;
  calculateColor(gs);
  setupMesh(gs);
  dirty = false;
}

void eFanMeshModyfier::calculateColor(eGeoSet* gs) {
  const float t = sweepAngle / 360.0f;
  const float alpha = colorMin.w * (1 - t) + colorMax.w * t;
  float h0, s0, v0, h1, s1, v1;
  eColorConversion::RGBtoHSV(colorMin.x, colorMin.y, colorMin.z, &h0, &s0, &v0);
  eColorConversion::RGBtoHSV(colorMax.x, colorMax.y, colorMax.z, &h1, &s1, &v1);
  ePoint4 c(0, 0, 0, alpha);
  eColorConversion::HSVtoRGB(&c.x, &c.y, &c.z, h0 * (1 - t) + h1 * t, s0 * (1 - t) + s1 * t, v0 * (1 - t) + v1 * t);
  eGeoArray<eRGBAColor>* colours = gs->getColorArray();
  if (!colours) return;
  const int n = std::min(3 * std::max(triangleCount, 0), colours->count);
  for (int k = 0; k < n; ++k) colours->data[k] = toBytes(c);
}

void eFanMeshModyfier::setupMesh(eGeoSet* gs) {
  calculateColor(gs);
  e3fXArray* p = gs->getPointArray();
  const int n = triangleCount;
  const auto at = [&](int k) {
    const float a = (180.0f + k * sweepAngle / n) * kDegToRad;
    return ePoint3(radius * std::sin(a), -radius * std::cos(a), 0.0f);
  };
  for (int i = 0; i < n && 3 * i + 2 < p->count; ++i) {
    p->data[3 * i] = ePoint3(0.0f, 0.0f, 0.0f);
    p->data[3 * i + 1] = at(i + 1);
    p->data[3 * i + 2] = at(i);
  }
}

// ---- Bars ----

eGeoSet* eBarMeshModyfier::createGeoSet() {
  dirty = true;
  return quadGeoSet();
}

void eBarMeshModyfier::evalState(eGeoSet* gs) {
  if (!dirty) return;
  writeCorners(gs, width * value / 100.0f, 0.0f, height, anchorOffset(cornerAnchored, width, height));
  calculateColor(gs);
  dirty = false;
}

void eBarMeshModyfier::calculateColor(eGeoSet* gs) {
  eGeoArray<eRGBAColor>* colours = gs->getColorArray();
  if (!colours || colours->count < 4) return;
  const float t = value / 100.0f;
  const eRGBAColor empty = toBytes(colorMin), filled = toBytes(mix(colorMin, colorMax, t));
  colours->data[0] = colours->data[2] = empty;
  colours->data[1] = colours->data[3] = filled;
}

void eVerticalBarModifier::evalState(eGeoSet* gs) {
  if (!dirty) return;
  const float f = std::trunc(maxValue) != 0.0f ? value / maxValue : 1.0f;
  const ePoint3 o = anchorOffset(cornerAnchored, width, height);
  if (horizontal)
    writeCorners(gs, width * f, 0.0f, height, o);
  else
    writeCorners(gs, width, height - height * f, height, o);
  calculateColor(gs);
  dirty = false;
}

// ---- Ring ----

eGeoSet* eCircularMeshModifier::createGeoSet() {
  segments = 16;
  dirty = true;
  return stripGeoSet(2 * segments + 2, 1, eGeoSet::kPoints | eGeoSet::kTexCoords | eGeoSet::kColors, true);
}

void eCircularMeshModifier::evalState(eGeoSet* gs) {
  const int n = 2 * segments + 2;
  e3fXArray* p = gs->getPointArray();
  eGeoArray<ePoint2>* uv = gs->getTexCoordArray(0);
  if (segments < 0 || p->count < n) return;  // not the ring's geo set
  const float step = (currentAngle - startAngle) / segments;
  for (int k = 0; k <= segments; ++k) {
    const float a = (startAngle + step * k) * kDegToRad;
    p->data[2 * k] = ePoint3(outerRadius * std::sin(a), outerRadius * std::cos(a), 0.0f);
    p->data[2 * k + 1] = ePoint3(innerRadius * std::sin(a), innerRadius * std::cos(a), 0.0f);
  }
  const ePoint3& end = p->data[n - 2];
  barEnding = ePoint4(end.x, end.y, end.z, 1.0f);
  if (debugPrint)
    std::cout << "first vertex: (" << p->data[0].x << "," << p->data[0].y << "), last vertex: (" << end.x << ","
              << end.y << "), angles: " << startAngle << ", " << currentAngle << ", " << endAngle << eendl;
  if (!uv || uv->count < n) return;
  const float f = (currentAngle - startAngle) / (endAngle - startAngle);
  uv->data[0] = ePoint2(0.0f, 0.0f);
  uv->data[1] = ePoint2(0.0f, 1.0f);
  for (int i = 2; i < n; ++i)
    uv->data[i] = i % 2 == 0 ? ePoint2(f * i / (n - 1), 0.0f) : ePoint2(f * (i - 1) / (n - 1), 1.0f);
}

// ---- Trivial and score ----

void eTrivialMeshModifier::evalState(eGeoSet* gs) {
  writeCorners(gs, width, 0.0f, height, anchorOffset(cornerAnchored, width, height));
  dirty = false;
}

eGeoSet* eScoreCounterModifier::createGeoSet() {
  dirty = true;
  return quadGeoSet();
}
