// RGB <-> HSV: hue in degrees 0..360, saturation and value in the range of
// the inputs.
#pragma once

class eColorConversion {
 public:
  static void RGBtoHSV(float r, float g, float b, float* h, float* s, float* v);
  static void HSVtoRGB(float* r, float* g, float* b, float h, float s, float v);
};
