#include "minigames/pointer/pointerPictures.h"

#include <algorithm>
#include <cstdlib>

#include <cmath>

#include "engine/render/eBitmap.h"
#include "engine/scene/geometry/eGeoWriter.h"
#include "minigames/pointer/eBresenhamLine.h"

namespace pointerPictures {

namespace {

void put16(std::vector<u8>& out, unsigned v) {
  out.push_back(static_cast<u8>(v));
  out.push_back(static_cast<u8>(v >> 8));
}
void put32(std::vector<u8>& out, unsigned v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

using Path = std::vector<std::pair<int, int>>;

// A side x side RGBA picture: the polyline drawn `thick` wide in `rgba`
// over a transparent ground (over `ground` when its alpha is not 0).
std::vector<u8> polyline(int side, const Path& path, const u8 (&rgba)[4], int thick, const u8 (&ground)[4]) {
  std::vector<u8> out(static_cast<std::size_t>(side) * side * 4);
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = ground[i % 4];
  for (std::size_t i = 0; i + 1 < path.size(); ++i)
    eBresenhamLine::trace(path[i].first, path[i].second, path[i + 1].first, path[i + 1].second, [&](int x, int y) {
      for (int dy = -thick / 2; dy <= thick / 2; ++dy)
        for (int dx = -thick / 2; dx <= thick / 2; ++dx) {
          const int px = x + dx, py = y + dy;
          if (px < 0 || py < 0 || px >= side || py >= side) continue;
          for (int c = 0; c < 4; ++c) out[4 * (static_cast<std::size_t>(py) * side + px) + c] = rgba[c];
        }
    });
  return out;
}

std::vector<u8> archive(int side, const std::vector<u8>& rgba) {
  eRef<eBitmap> b = new eBitmap(side, side, eBitmap::RGBA8);
  std::copy(rgba.begin(), rgba.end(), b->pixels);
  return sceneArchiveBytes(b.get());
}

Path ring(int cx, int cy, int r, int n) {
  Path p;
  for (int i = 0; i <= n; ++i) {
    const double a = 6.283185307 * i / n;
    p.push_back({cx + static_cast<int>(std::lround(r * std::cos(a))), cy + static_cast<int>(std::lround(r * std::sin(a)))});
  }
  return p;
}

// The glyph of each shape on 64 x 64, in eShapeType's order.
Path glyph(int shape) {
  switch (shape) {
    case 0: return {{12, 12}, {52, 12}, {52, 52}, {12, 52}, {12, 12}};
    case 1: return ring(32, 32, 20, 24);
    case 2: return {{32, 10}, {54, 52}, {10, 52}, {32, 10}};
    case 4: return {{14, 52}, {50, 12}};
    case 5: return {{14, 12}, {50, 52}};
    case 6: return {{12, 12}, {52, 12}, {12, 52}, {52, 52}, {12, 12}};
    case 7: return {{12, 12}, {32, 52}, {52, 12}};
    case 8: return {{10, 52}, {32, 10}, {54, 52}, {10, 52}, {22, 52}, {32, 34}, {42, 52}};
    case 9: return {{32, 10}, {32, 54}};
    case 10: return {{10, 32}, {54, 32}};
    default: return {{20, 20}, {44, 44}, {20, 44}, {44, 20}};
  }
}

}  // namespace

std::vector<std::pair<int, int>> figureCorners(int n) {
  switch (n) {
    case 1: return {{64, 64}, {192, 64}, {192, 192}, {64, 192}};
    case 2: return {{128, 40}, {216, 200}, {40, 200}};
    default: return {{128, 30}, {210, 100}, {180, 220}, {76, 220}, {46, 100}};
  }
}

std::vector<File> all() {
  std::vector<File> out;
  const u8 none[4] = {0, 0, 0, 0};
  for (int n = 1; n <= 3; ++n) {
    const Path corners = figureCorners(n);
    const Figure f = figure(corners);
    const std::string base = "misc/sketch/fig" + std::to_string(n);
    out.push_back({base + ".bmp", bmp8(256, 256, f.reference)});
    out.push_back({base + "_dots.bmp", bmp8(256, 256, f.dots)});
    Path closed = corners;
    closed.push_back(corners.front());
    const u8 gold[4] = {250, 200, 60, 255}, paper[4] = {40, 30, 20, 160};
    out.push_back({base + "_completed.tga", tga32(256, 256, polyline(256, closed, gold, 7, paper))});
  }
  const u8 green[4] = {80, 230, 90, 255}, amber[4] = {250, 170, 40, 255};
  out.push_back({"menu/UserInterface/shapeDrawing/touched.tga", tga32(32, 32, polyline(32, ring(16, 16, 9, 16), green, 3, none))});
  out.push_back({"menu/UserInterface/shapeDrawing/next.tga", tga32(32, 32, polyline(32, ring(16, 16, 12, 16), amber, 3, none))});
  const std::string ui = "menu/UserInterface/shapeRecognition/";
  const u8 white[4] = {235, 235, 255, 255};
  for (int s = 0; s < 11; ++s)
    out.push_back({ui + "symbol" + std::to_string(s) + ".ebt", archive(64, polyline(64, glyph(s), white, 5, none))});
  const u8 wood[4] = {110, 80, 50, 255}, dark[4] = {30, 25, 40, 200};
  out.push_back({ui + "symbolBar.ebt", archive(64, polyline(64, {{8, 0}, {8, 63}, {56, 63}, {56, 0}}, wood, 5, dark))});
  out.push_back({ui + "acceptPoint.ebt", archive(64, polyline(64, ring(32, 32, 28, 24), amber, 4, none))});
  const u8 smoke[4] = {220, 220, 225, 200}, red[4] = {200, 50, 40, 255};
  for (int w = 0; w < 11; ++w) {
    if (w == 3) continue;
    Path puff = ring(32, 32, 26, 40);
    for (const auto& [x, y] : glyph(w)) puff.push_back({x, y});
    out.push_back({ui + "dymek" + std::to_string(w) + ".ebt", archive(64, polyline(64, puff, smoke, 5, none))});
  }
  // The surround game's carriage: a red wagon box on two dark wheels.
  std::vector<u8> carriage = polyline(32, {{4, 8}, {27, 8}, {27, 20}, {4, 20}, {4, 8}}, red, 3, none);
  for (int y = 9; y < 20; ++y)
    for (int x = 5; x < 27; ++x)
      for (int c = 0; c < 4; ++c) carriage[4 * (y * 32 + x) + c] = red[c];
  for (const int cx : {9, 22}) {
    const std::vector<u8> wheel = polyline(32, ring(cx, 24, 3, 8), dark, 3, none);
    for (std::size_t i = 0; i < wheel.size(); i += 4)
      if (wheel[i + 3] != 0) std::copy(wheel.begin() + static_cast<long>(i), wheel.begin() + static_cast<long>(i) + 4, carriage.begin() + static_cast<long>(i));
  }
  out.push_back({"misc/carriage.ebt", archive(32, carriage)});
  return out;
}

std::vector<u8> bmp8(int width, int height, const std::vector<u8>& pixels) {
  const unsigned texels = static_cast<unsigned>(width) * static_cast<unsigned>(height);
  const unsigned offset = 54 + 4 * 256;
  std::vector<u8> out{'B', 'M'};
  put32(out, offset + texels);
  put32(out, 0);
  put32(out, offset);
  put32(out, 40);
  put32(out, static_cast<unsigned>(width));
  put32(out, static_cast<unsigned>(height));
  put16(out, 1);
  put16(out, 8);
  put32(out, 0);  // no compression
  put32(out, texels);
  put32(out, 2835);
  put32(out, 2835);
  put32(out, 256);
  put32(out, 0);
  for (int i = 0; i < 256; ++i) out.insert(out.end(), {static_cast<u8>(i), static_cast<u8>(i), static_cast<u8>(i), 0});
  for (int y = height - 1; y >= 0; --y)
    out.insert(out.end(), pixels.begin() + static_cast<long>(y) * width, pixels.begin() + static_cast<long>(y + 1) * width);
  return out;
}

std::vector<u8> tga32(int width, int height, const std::vector<u8>& rgba) {
  std::vector<u8> out{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  put16(out, static_cast<unsigned>(width));
  put16(out, static_cast<unsigned>(height));
  out.push_back(32);
  out.push_back(0x28);  // 8 alpha bits, top row first
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) out.insert(out.end(), {rgba[i + 2], rgba[i + 1], rgba[i], rgba[i + 3]});
  return out;
}

Figure figure(const std::vector<std::pair<int, int>>& corners) {
  Figure f{std::vector<u8>(256 * 256, 0), std::vector<u8>(256 * 256, 0)};
  const std::size_t n = corners.size();
  for (std::size_t i = 0; i < n; ++i) {
    const auto [x0, y0] = corners[i];
    const auto [x1, y1] = corners[(i + 1) % n];
    eBresenhamLine::trace(x0, y0, x1, y1, [&](int x, int y) {
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int px = x + dx, py = y + dy;
          if (px >= 0 && py >= 0 && px < 256 && py < 256) f.reference[py * 256 + px] = 255;
        }
    });
    const int x = std::clamp(x0, 0, 255), y = std::clamp(y0, 0, 255);
    f.dots[y * 256 + x] = static_cast<u8>(std::max(1, 250 - 10 * static_cast<int>(i)));
  }
  return f;
}

}  // namespace pointerPictures
