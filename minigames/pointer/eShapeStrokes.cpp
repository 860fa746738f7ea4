#include "minigames/pointer/eShapeStrokes.h"

#include <algorithm>
#include <cmath>

#include "engine/render/eBitmap.h"
#include "engine/render/eMaterial.h"
#include "foundation/angleUnits.h"
#include "foundation/eArray.h"
#include "foundation/eRnd.h"
#include "minigames/pointer/eBresenhamLine.h"
#include "minigames/pointer/eTextureDrawing.h"
#include "minigames/pointer/eTextureDrawingTexEvaluator.h"

namespace shapeStrokes {

namespace {


float between(float a, float b) { return a + (b - a) * eRnd::ranf(); }
bool coin() { return eRnd::ranf() < 0.5f; }

// The path as corners (or dense samples), walked with uneven steps.
std::vector<ePoint2> walk(const std::vector<ePoint2>& corners, float step) {
  std::vector<ePoint2> out{corners[0]};
  for (std::size_t i = 1; i < corners.size(); ++i) {
    const ePoint2 a = corners[i - 1], b = corners[i];
    const float len = std::hypot(b.x - a.x, b.y - a.y);
    for (float t = step * between(0.3f, 1.7f); t < len; t += step * between(0.3f, 1.7f))
      out.push_back(ePoint2(a.x + (b.x - a.x) * t / len, a.y + (b.y - a.y) * t / len));
    out.push_back(b);
  }
  return out;
}

// Corners on the unit square [-1, 1]^2 placed on the screen: scaled, squeezed,
// slanted (not when upright), moved, each point shaken (half the upright
// strokes are dead straight).
std::vector<ePoint2> place(std::vector<ePoint2> path, float aspectLo, float aspectHi, bool upright) {
  const float size = between(0.12f, 0.35f), aspect = between(aspectLo, aspectHi);
  const float angle = upright ? 0.0f : between(-10.0f, 10.0f) * ePI / 180.0f, c = std::cos(angle), s = std::sin(angle);
  const ePoint2 at(between(0.4f, 0.6f), between(0.4f, 0.6f));
  const float shake = upright && coin() ? 0.0f : size * between(0.0f, 0.03f);
  std::vector<ePoint2> out = walk(path, size * between(0.06f, 0.3f));
  for (ePoint2& p : out) {
    const float x = p.x * size * aspect * 0.75f, y = p.y * size;  // the screen is 4:3
    p = ePoint2(at.x + c * x - s * y + between(-shake, shake), at.y + s * x + c * y + between(-shake, shake));
  }
  return out;
}

// A closed figure from any of its corners, either way round, its end short of
// the start or past it by up to a seventh of the last side.
std::vector<ePoint2> closed(std::vector<ePoint2> corners) {
  if (coin()) std::reverse(corners.begin(), corners.end());
  const std::size_t n = corners.size(), first = static_cast<std::size_t>(eRnd::ranf() * n) % n;
  std::vector<ePoint2> out;
  for (std::size_t i = 0; i <= n; ++i) out.push_back(corners[(first + i) % n]);
  const ePoint2 from = out[n - 1], to = out[n];
  const float t = between(0.86f, 1.14f);
  out[n] = ePoint2(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
  return out;
}

std::vector<ePoint2> either(std::vector<ePoint2> path) {
  if (coin()) std::reverse(path.begin(), path.end());
  return path;
}

std::vector<ePoint2> ellipse(float turns, float growth) {
  std::vector<ePoint2> p;
  const float start = between(0, 2 * ePI), dir = coin() ? 1.0f : -1.0f;
  const int n = static_cast<int>(48 * turns);
  for (int i = 0; i <= n; ++i) {
    const float t = static_cast<float>(i) / 48.0f, r = 1.0f - growth * (1.0f - t / turns);
    p.push_back(ePoint2(r * std::cos(start + dir * 2 * ePI * t), r * std::sin(start + dir * 2 * ePI * t)));
  }
  return p;
}

std::vector<ePoint2> other(bool up) {
  switch (static_cast<int>(eRnd::ranf() * 3)) {
    case 0: {  // a scribble: zigzags across the box
      std::vector<ePoint2> p;
      const int n = 4 + static_cast<int>(eRnd::ranf() * 5);
      for (int i = 0; i < n; ++i) p.push_back(ePoint2(between(-1, 1), between(-1, 1)));
      return place(p, 0.6f, 1.6f, up);
    }
    case 1:  // an arc of a third to two thirds of a turn
      return place(ellipse(between(0.3f, 0.65f), 0.0f), 0.7f, 1.4f, up);
    default:  // a spiral of two turns or so
      return place(ellipse(between(1.7f, 2.6f), 0.85f), 0.8f, 1.25f, up);
  }
}

// The stroke stretched over the whole screen along its larger side (as when
// the pointer reaches both edges), the other side in proportion.
std::vector<ePoint2> screenWide(std::vector<ePoint2> path) {
  float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
  for (const ePoint2& p : path)
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  const float w = maxX - minX, h = maxY - minY, side = std::max(w, h);
  if (!(side > 0.0f)) return path;
  for (ePoint2& p : path)
    p = ePoint2(w == side ? (p.x - minX) / w : 0.5f + (p.x - minX - w / 2) / side,
                h == side ? (p.y - minY) / h : 0.5f + (p.y - minY - h / 2) / side);
  return path;
}

std::vector<ePoint2> drawn(eShapeType type, bool up) {
  const float lean = up ? 0.0f : between(-0.15f, 0.15f);
  switch (type) {
    case CIRCLE:
      return place(ellipse(between(0.93f, 1.1f), 0.0f), 0.75f, 1.33f, up);
    case QUAD:
      return place(closed({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}), 0.75f, 1.33f, up);
    case TRIANGLE:
      return place(closed({{lean, -1}, {1, 1}, {-1, 1}}), 0.8f, 1.25f, up);
    case SLASH:
      return place(either({{-1, 1}, {1, -1}}), 0.6f, 1.6f, up);
    case BACKSLASH:
      return place(either({{-1, -1}, {1, 1}}), 0.6f, 1.6f, up);
    case HOURGLASS:
      return place(closed({{-1, -1}, {1, -1}, {-1, 1}, {1, 1}}), 0.7f, 1.3f, up);
    case V:
      return place(either({{-1, -1}, {lean, 1}, {1, -1}}), 0.7f, 1.3f, up);
    case WIGWAM:
      return place(either({{-1, 1}, {lean, -1}, {1, 1}}), 0.7f, 1.3f, up);
    case VERTICAL_LINE:
      return place(either({{lean * 0.3f, -1}, {0, 1}}), 1.0f, 1.0f, up);
    case HORIZONTAL_LINE:
      return place(either({{-1, lean * 0.3f}, {1, 0}}), 1.0f, 1.0f, up);
    default:
      return other(up);
  }
}

}  // namespace

std::vector<ePoint2> make(eShapeType type) {
  // A quarter of the strokes are upright: no slant, apex and line ends
  // square above each other. One in ten spans the screen.
  const bool up = eRnd::ranf() < 0.25f;
  const bool wide = eRnd::ranf() < 0.1f;
  std::vector<ePoint2> path = drawn(type, up);
  return wide ? screenWide(std::move(path)) : path;
}

struct Featurer::Images {
  eRef<eBitmap> shape, copy;
  eRef<eMaterial> shapeMaterial, copyMaterial;
  eBresenhamLine line;
  eRef<eTextureDrawingTexEvaluator> evaluator = new eTextureDrawingTexEvaluator;
  eShapeRecognition recognizer{nullptr, nullptr};
  Images() {
    eTextureDrawingTexEvaluator::initTexture(32, 32, copy, copyMaterial);
    eTextureDrawingTexEvaluator::initTexture(32, 32, shape, shapeMaterial);
    evaluator->setLineDrawer(&line);
    evaluator->init(shape);
    std::fill(copy->pixels, copy->pixels + 1024, 0);
  }
};

Featurer::Featurer() : images(new Images) {}
Featurer::~Featurer() { delete images; }

Sample Featurer::features(const std::vector<ePoint2>& stroke, eShapeType type) {
  Images& im = *images;
  im.evaluator->endDrawing();
  eArray<ePoint2> points;
  for (const ePoint2& p : stroke) points.add(p);
  eTextureDrawing::rescaleBitmap(points, *im.evaluator);
  const int ratio = eTextureDrawing::centreAndCopy(im.recognizer, im.shape, im.copy);
  u8 rings[eShapeRecognition::kRings];
  im.recognizer.getAvgDistFromCenter(rings, im.shape);
  const u8* bytes = im.recognizer.makeLearningData(im.copy->pixels, rings);
  Sample s;
  for (int k = 0; k < eShapeRecognition::kInputs; ++k) s.inputs[k] = static_cast<float>(bytes[k] / 255.0);
  const float xs = im.recognizer.calculateSymetry(im.shape, 0), ys = im.recognizer.calculateSymetry(im.shape, 1);
  s.kept = type == OTHER || eShapeRecognition::rulesAccept(type, ratio, xs, ys);
  s.ratio = ratio, s.xs = xs, s.ys = ys;
  return s;
}

bool nextKept(Featurer& featurer, eShapeType type, std::vector<ePoint2>& stroke, Sample& sample) {
  for (int tries = 0; tries < 50; ++tries) {
    stroke = make(type);
    sample = featurer.features(stroke, type);
    if (sample.kept) return true;
  }
  return false;
}

int Tally::total(int drawn) const {
  int n = 0;
  for (int c : counts[drawn]) n += c;
  return n;
}

double Tally::percent(int drawn) const {
  const int n = total(drawn);
  return n ? 100.0 * counts[drawn][drawn] / n : 0.0;
}

std::vector<int> underFloors(const Tally& tally, const double (&floors)[kShapeTypeCount]) {
  std::vector<int> under;
  for (int c = 0; c < kShapeTypeCount; ++c)
    if (tally.percent(c) < floors[c]) under.push_back(c);
  return under;
}

}  // namespace shapeStrokes
