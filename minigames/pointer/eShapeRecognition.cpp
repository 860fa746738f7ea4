#include "minigames/pointer/eShapeRecognition.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>

#include "engine/render/eBitmap.h"
#include "foundation/console.h"
#include "foundation/errors.h"
#include "minigames/pointer/eNeuralNetwork.h"

namespace {

const char* const kNames[kShapeTypeCount] = {"QUAD",      "CIRCLE", "TRIANGLE", "OTHER",         "SLASH",
                                             "BACKSLASH", "HOURGLASS", "V",     "WIGWAM", "VERTICAL LINE",
                                             "HORIZONTAL LINE"};

}  // namespace

const char* shapeTypeName(int type) { return type >= 0 && type < kShapeTypeCount ? kNames[type] : "?"; }

void checkShapeImage(const eBitmap* b, const char* what) {
  if (!b || !b->pixels) errorf("eShapeRecognition: the %s has no pixels.", what);
  if (b->width != eShapeRecognition::kSide || b->height != eShapeRecognition::kSide ||
      b->format != eBitmap::PAL8_RGBA8)
    errorf("eShapeRecognition: the %s is %dx%d of format %u, not 32x32 PAL8_RGBA8.", what, b->width, b->height,
           static_cast<unsigned>(b->format));
}

eShapeRecognition::eShapeRecognition(eBitmap* shapeImage, eBitmap* inputImage)
    : shapeImage(shapeImage), inputImage(inputImage) {}

eShapeRecognition::~eShapeRecognition() = default;

void eShapeRecognition::deserializeNetwork(const char* path) {
  if (network) errorf("Cannot deserialize an existing network; please create a new instance");
  auto net = std::make_unique<eNeuralNetwork>();
  net->createFromFile(path);
  if (net->getNumInputs() != kInputs || net->getNumOutputs() != kOutputs)
    errorf("'%s': the shape network has %d inputs and %d outputs; it needs %d and %d.", path, net->getNumInputs(),
           net->getNumOutputs(), kInputs, kOutputs);
  network = std::move(net);
  numInputs = network->getNumInputs();
  numOutputs = network->getNumOutputs();
  inputBuffer.assign(numInputs, 0.0f);
}

float eShapeRecognition::processBitmap(eBitmap* target, eBitmap* source) {
  checkShapeImage(target, "target image");
  checkShapeImage(source, "source image");
  const int w = source->width, h = source->height;
  int minX = 65535, minY = 65535, maxX = 0, maxY = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (source->pixels[y * w + x]) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
  const int bw = maxX - minX, bh = maxY - minY;
  const int dx = (w - bw) / 2 - minX, dy = (h - bh) / 2 - minY;
  u8 moved[kPixels] = {};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const u8 v = source->pixels[y * w + x];
      const int tx = x + dx, ty = y + dy;
      if (v && tx >= 0 && ty >= 0 && tx < w && ty < h) moved[ty * w + tx] = v;
    }
  std::copy(moved, moved + kPixels, target->pixels);
  return static_cast<float>(bw) / static_cast<float>(bh);
}

void eShapeRecognition::getAvgDistFromCenter(u8* rings, const eBitmap* image) {
  checkShapeImage(image, "shape image");
  std::fill(rings, rings + kRings, 0);
  const int cx = image->width / 2, cy = image->height / 2;
  for (int i = 0; i < kPixels; ++i) {
    if (!image->pixels[i]) continue;
    const int row = i / kSide, col = i % kSide;
    const int d = static_cast<int>(std::sqrt(static_cast<float>((col - cx) * (col - cx) + (row - cy) * (row - cy))));
    if (d > 31) errorf("!!!!");
    ++rings[d];
  }
}

float eShapeRecognition::calculateSymetry(const eBitmap* image, int axis) {
  checkShapeImage(image, "shape image");
  const int w = image->width, h = image->height;
  int n = 0, sum = 0;
  // Axis 0: per column, upper rows against lower; axis 1: per row, left against right.
  const int lines = axis == 0 ? w : h, along = axis == 0 ? h : w;
  for (int line = 0; line < lines; ++line) {
    int a = 0;
    for (int k = 0; k < along; ++k) {
      const int x = axis == 0 ? line : k, y = axis == 0 ? k : line;
      if (!image->pixels[y * w + x]) continue;
      ++n;
      a += k < along / 2 ? 1 : -1;
    }
    sum += a < 0 ? -a : a;
  }
  return n == 0 ? kEmptySymmetry : static_cast<float>(sum) / static_cast<float>(n);
}

const u8* eShapeRecognition::makeLearningData(const u8* pixels, const u8* rings) {
  std::copy(pixels, pixels + kPixels, learningData);
  std::copy(rings, rings + kRings, learningData + kPixels);
  return learningData;
}

eShapeType eShapeRecognition::recognizeShapeTypeNN(const u8* bytes) {
  if (!network) errorf("Cannot recognize; the neural network not initialized!");
  if (inputBuffer.empty()) errorf("Recognition error; input buffer not ready");
  for (int k = 0; k < numInputs; ++k) inputBuffer[k] = static_cast<float>(bytes[k] / 255.0);
  network->run(inputBuffer.data());
  const float* out = network->getOutputValues();
  std::cout << ecyan << "NN result: ";
  char text[32];
  for (int i = 0; i < numOutputs; ++i) {
    std::snprintf(text, sizeof text, "[%d]:%0.2f ", i, static_cast<double>(out[i]));
    std::cout << text;
  }
  std::cout << eendl;
  return proposalOf(out, numOutputs);
}

eShapeType eShapeRecognition::proposalOf(const float* outputs, int count) {
  int best = -1;
  float bestValue = -2.0f;
  for (int i = 0; i < count; ++i)
    if (outputs[i] > bestValue) best = i, bestValue = outputs[i];
  return bestValue >= kAcceptance ? static_cast<eShapeType>(best) : OTHER;
}

const char* eShapeRecognition::ruleRejection(eShapeType proposal, int ratio, float xs, float ys) {
  const char* rejection = nullptr;
  switch (proposal) {
    case HORIZONTAL_LINE: {
      const float r = static_cast<float>(ratio);
      if (!((r >= 8.0f || r <= -2147483648.0f) && xs >= 0.95f))
        rejection = "Not recognized! Symetry failed! (Horizontal line)";
      break;
    }
    case V:
      if (!(xs >= 0.8f && ys <= 0.4f)) rejection = "Not recognized! Symetry failed! (V)";
      break;
    case VERTICAL_LINE:
      if (!(ys >= 0.9f)) rejection = "Not recognized! Symetry failed! (Vertical line)";
      break;
    case WIGWAM:
      if (!(xs >= 0.85f && ys <= 0.2f)) rejection = "Not recognized! Symetry failed! (Wigwam)";
      break;
    case SLASH:
    case BACKSLASH:
      break;
    default:  // QUAD, CIRCLE, TRIANGLE, OTHER, HOURGLASS
      if (!(xs <= 0.8f && ys <= 0.8f))
        rejection = "Not recognized! Symetry failed! (Slash/Backslash)";
      else if ((proposal == QUAD || proposal == CIRCLE) && !(xs <= 0.4f && ys <= 0.4f))
        rejection = "Not recognized! Symetry failed! (QUAD-CIRCLE)";
      else if (proposal == TRIANGLE && !(xs >= ys))
        rejection = "Not recognized! (TRI xSymetry > ySymetry)";
      break;
  }
  return rejection;
}

eShapeType eShapeRecognition::classify(int ratio) {
  checkShapeImage(shapeImage, "shape image");
  checkShapeImage(inputImage, "input image");
  u8 rings[kRings];
  getAvgDistFromCenter(rings, shapeImage);
  const eShapeType proposal = recognizeShapeTypeNN(makeLearningData(inputImage->pixels, rings));
  const float xs = calculateSymetry(shapeImage, 0), ys = calculateSymetry(shapeImage, 1);
  char hex[16];
  std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(ratio));
  std::cout << eblue << " BBoxRatio " << ratio << " (0x" << hex << ")" << eendl;
  std::cout << " XSymetry  " << xs << eendl;
  std::cout << " YSymetry  " << ys << eendl;
  if (xs > 1.0f || ys > 1.0f) return OTHER;  // an empty image

  if (const char* rejection = ruleRejection(proposal, ratio, xs, ys)) {
    std::cout << ered << rejection << eendl;
    return OTHER;
  }
  std::cout << egreen << "Recognized shape: " << shapeTypeName(proposal) << eendl;
  return proposal;
}
