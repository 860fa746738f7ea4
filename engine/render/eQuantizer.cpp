#include "engine/render/eQuantizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <utility>

namespace {

int byteOf(u32 colour, int b) { return int(colour >> (24 - 8 * b)) & 0xFF; }

}  // namespace

eQuantizer::eQuantizer(const u8* texels, int w, int h)
    : width(w), height(h), palette(new u8[kMaxColours * 4]()) {
  nodes.reserve(2 * kMaxColours);
  newNode(nullptr);
  createHistogram(texels);
  process();
  createPal(0);
  histogram = {};
  remapColors(texels);
}

eQuantizer::~eQuantizer() {
  delete[] palette;
  delete[] indices;
}

u8* eQuantizer::takeIndices() { return std::exchange(indices, nullptr); }
u8* eQuantizer::takePalette() { return std::exchange(palette, nullptr); }

eQuantizer::Node* eQuantizer::newNode(Node* parent) {
  nodes.emplace_back();
  nodes.back().parent = parent;
  return &nodes.back();
}

void eQuantizer::createHistogram(const u8* texels) {
  numPixels = width * height;
  std::vector<u32> colours(numPixels);
  for (int i = 0; i < numPixels; ++i) {
    const u8* t = texels + 4 * i;
    colours[i] = u32(t[0]) << 24 | u32(t[1]) << 16 | u32(t[2]) << 8 | t[3];
  }
  std::sort(colours.begin(), colours.end(), std::greater<u32>());
  for (int i = 0; i < numPixels;) {
    int j = i + 1;
    while (j < numPixels && colours[j] == colours[i]) ++j;
    histogram.push_back({colours[i], u32(j - i)});
    i = j;
  }
}

void eQuantizer::computeBounds(Box& b) {
  std::memset(b.min, 255, 4);
  std::memset(b.max, 0, 4);
  for (int e = b.first; e < b.end; ++e)
    for (int c = 0; c < 4; ++c) {
      const u8 v = u8(byteOf(histogram[e].colour, c));
      b.min[c] = std::min(b.min[c], v);
      b.max[c] = std::max(b.max[c], v);
    }
  u32 volume = 1;
  for (int c = 0; c < 4; ++c) volume *= u32(b.max[c] - b.min[c] + 1);
  b.volume = volume ? volume : 0xFFFFFFFF;  // 256^4 wraps to 0
}

void eQuantizer::process() {
  if (histogram.empty()) return;
  Node* root = &nodes[0];
  boxes[0] = Box{0, int(histogram.size()), u32(numPixels), 0, {}, {}, 0, 0, root, 0};
  root->box = &boxes[0];
  computeBounds(boxes[0]);
  numBoxes = 1;

  while (numBoxes < kMaxColours) {
    // Every third split goes to the least-split box, the others to the
    // largest; ties to the lower number.
    int pick = -1;
    for (int i = 0; i < numBoxes; ++i) {
      const Box& b = boxes[i];
      if (b.end - b.first < 2) continue;
      if (pick < 0 || (numBoxes % 3 == 0 ? b.depth < boxes[pick].depth : b.volume > boxes[pick].volume)) pick = i;
    }
    if (pick < 0) break;
    Box& b = boxes[pick];

    int range[4];
    for (int c = 0; c < 4; ++c) range[c] = b.max[c] - b.min[c];
    const int ch = range[2] >= range[1] && range[2] >= range[0] && range[2] >= range[3] ? 2
                   : range[1] >= range[0] && range[1] >= range[3]                    ? 1
                   : range[0] >= range[3]                                            ? 0
                                                                                     : 3;
    std::sort(histogram.begin() + b.first, histogram.begin() + b.end,
              [ch](const Entry& x, const Entry& y) { return byteOf(x.colour, ch) > byteOf(y.colour, ch); });

    // The upper part takes entries until it holds half the texels.
    int j = b.first;
    u32 s = 0;
    while (j < b.end && s < b.pixelCount / 2) {
      if (s + histogram[j].count == b.pixelCount) break;
      s += histogram[j++].count;
    }

    ++b.depth;
    Node* inner = b.leaf;
    inner->channel = ch;
    inner->threshold = byteOf(histogram[j].colour, ch);
    inner->above = newNode(inner);
    inner->below = newNode(inner);
    inner->box = nullptr;
    inner->above->box = &b;
    b.leaf = inner->above;

    Box& lower = boxes[numBoxes];
    lower = b;
    lower.first = j;
    lower.pixelCount = b.pixelCount - s;
    lower.paletteIndex = numBoxes;
    lower.leaf = inner->below;
    inner->below->box = &lower;

    b.end = j;
    b.pixelCount = s;
    computeBounds(b);
    computeBounds(lower);
    ++numBoxes;
  }
}

void eQuantizer::createPal(int first) {
  for (int i = 0; i < numBoxes; ++i) {
    Box& b = boxes[i];
    b.paletteIndex = i;
    double sq = 0;
    for (int c = 0; c < 4; ++c) sq += double(b.max[c] - b.min[c]) * (b.max[c] - b.min[c]);
    b.radius = int(0.5 * std::sqrt(sq));
    u64 sum[4] = {};
    for (int e = b.first; e < b.end; ++e)
      for (int c = 0; c < 4; ++c) sum[c] += u64(histogram[e].count) * byteOf(histogram[e].colour, c);
    for (int c = 0; c < 4; ++c) palette[4 * (first + i) + c] = u8(sum[c] / b.pixelCount);
  }
}

void eQuantizer::search(const Node* n, const int p[4]) {
  if (n->box) {
    const u8* c = palette + 4 * n->box->paletteIndex;
    u32 d = 0;
    for (int b = 0; b < 4; ++b) d += u32((p[b] - c[b]) * (p[b] - c[b]));
    if (d < bestDistance) bestDistance = d, bestIndex = n->box->paletteIndex;
    return;
  }
  if (p[n->channel] - searchRadius <= n->threshold) search(n->below, p);
  if (p[n->channel] + searchRadius >= n->threshold) search(n->above, p);
}

void eQuantizer::remapColors(const u8* texels) {
  indices = new u8[size_t(width) * height];
  if (numBoxes == 0) return;
  std::vector<float> error(size_t(width) * height * 3, 0.0f);  // bytes 0, 1, 2 per texel
  auto spread = [&](int x, int y, int b, float e) { error[(size_t(y) * width + x) * 3 + b] += e; };

  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const size_t i = size_t(y) * width + x;
      const u8* t = texels + 4 * i;
      int p[4];
      for (int b = 0; b < 3; ++b) p[b] = std::clamp(int(float(t[b]) + error[3 * i + b]), 0, 255);
      p[3] = t[3];

      const Node* n = &nodes[0];
      while (!n->box) n = p[n->channel] > n->threshold ? n->above : n->below;
      searchRadius = n->box->radius / 2;
      bestDistance = 0xFFFFFFFF;
      bestIndex = 0;
      search(&nodes[0], p);
      indices[i] = u8(bestIndex);

      for (int b = 2; b >= 0; --b) {
        const float e = float(p[b] - palette[4 * bestIndex + b]);
        if (x < width - 1) spread(x + 1, y, b, e * 7 / 48);
        if (y < height - 1) {
          if (x < width - 1) spread(x + 1, y + 1, b, e / 48);
          if (x > 0) spread(x - 1, y + 1, b, e * 3 / 48);
          spread(x, y + 1, b, e * 5 / 48);
        }
      }
    }
}
