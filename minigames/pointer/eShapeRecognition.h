// eShapeRecognition: which of eleven shapes a stroke is, from the stroke
// rasterised into a 32 x 32 image (one-pixel lines of 255 on 0) and the
// width-to-height ratio of its bounding box.
//
// Two stages: the network (1056 inputs: the 1024 pixels of the input image
// and 32 ring counts of the shape image, each byte / 255; 11 outputs numbered
// like eShapeType) proposes the first best output when it is at least 0.75,
// OTHER below; then rules on two asymmetry measures of the shape image (and
// the box ratio for the horizontal line) confirm the proposal or turn it into
// OTHER, with a console line for each rejection.
//
//   eShapeRecognition r(shapeBitmap, copyBitmap);
//   r.deserializeNetwork("misc/nn.bin");
//   const float ratio = r.processBitmap(shapeBitmap, shapeBitmap);   // centres
//   r.processBitmap(copyBitmap, shapeBitmap);                         // copies
//   eShapeType t = r.classify(saturatedInt(ratio));
//
// Both images must be 32 x 32 PAL8_RGBA8 bitmaps and the network 1056 by 11:
// anything else is fatal, naming what was found.
#pragma once
#include <memory>
#include <vector>

#include "sdk/types.h"

class eBitmap;
class eNeuralNetwork;

enum eShapeType : int {
  QUAD = 0,
  CIRCLE = 1,
  TRIANGLE = 2,
  OTHER = 3,
  SLASH = 4,
  BACKSLASH = 5,
  HOURGLASS = 6,
  V = 7,
  WIGWAM = 8,
  VERTICAL_LINE = 9,
  HORIZONTAL_LINE = 10,
};
constexpr int kShapeTypeCount = 11;
// "QUAD", "CIRCLE", ... "HORIZONTAL LINE"; "?" outside the range.
const char* shapeTypeName(int type);

class eShapeRecognition {
 public:
  static constexpr int kSide = 32;
  static constexpr int kPixels = kSide * kSide;
  static constexpr int kRings = 32;
  static constexpr int kInputs = kPixels + kRings;  // 1056
  static constexpr int kOutputs = kShapeTypeCount;
  static constexpr float kAcceptance = 0.75f;
  static constexpr float kEmptySymmetry = 9999999.0f;

  eShapeRecognition(eBitmap* shapeImage, eBitmap* inputImage);
  ~eShapeRecognition();

  // Loads the network; fatal for a second network, or one of other than
  // 1056 inputs and 11 outputs.
  void deserializeNetwork(const char* path);
  // Copies source's drawn pixels into target centred on the image (target
  // may be source) and returns the box's width / height (1 for an empty
  // image, whose box is -65535 by -65535).
  float processBitmap(eBitmap* target, eBitmap* source);
  eShapeType classify(int ratio);
  // 0 balanced across the middle in every column (axis 0) or row (axis 1),
  // 1 all on one side; 9999999 for an empty image.
  float calculateSymetry(const eBitmap* image, int axis);
  // The count of drawn pixels at each whole distance from the centre
  // (wrapping at 256).
  void getAvgDistFromCenter(u8* rings, const eBitmap* image);
  const u8* makeLearningData(const u8* pixels, const u8* rings);
  eShapeType recognizeShapeTypeNN(const u8* bytes);
  // The message with which the rules turn a proposal into OTHER, or null when
  // they accept it (xs, ys of a drawn image, at most 1).
  static const char* ruleRejection(eShapeType proposal, int ratio, float xs, float ys);
  // The proposal the outputs make: the first largest, when at least
  // kAcceptance; OTHER otherwise.
  static eShapeType proposalOf(const float* outputs, int count);
  // Whether the rules let the proposal stand: false for an empty image
  // (xs, ys 9999999) and for any rejection.
  static bool rulesAccept(eShapeType proposal, int ratio, float xs, float ys) {
    return xs <= 1.0f && ys <= 1.0f && !ruleRejection(proposal, ratio, xs, ys);
  }

  eNeuralNetwork* getNetwork() const { return network.get(); }

 private:
  std::unique_ptr<eNeuralNetwork> network;
  std::vector<float> inputBuffer;
  int numInputs = 0, numOutputs = 0;
  u8 learningData[kInputs] = {};
  eBitmap* shapeImage;  // not owned
  eBitmap* inputImage;  // not owned
};

// Fatal unless the bitmap is 32 x 32 PAL8_RGBA8 with pixels; `what` names it.
void checkShapeImage(const eBitmap* b, const char* what);
