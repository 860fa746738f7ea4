// Colour helpers of the proxy converters: a bilinear texture sample and the
// conversions between red, green, blue and hue, lightness, saturation.
#pragma once
#include "sdk/types.h"

class eTexture;

// Bilinear sample at (u, v) in texture space, as the bitmap's 0xRRGGBBAA
// word; wraps unless the texture clamps that direction. 0 without texels
// (no bitmap, no size, or texels given up).
u32 eTexture_getPixel(eTexture* texture, float u, float v);

// hls = hue (degrees, 0 to 360), lightness, saturation (0..1) of rgb (0..1).
void rgb2hls(float* hls, const float* rgb);
void hls2rgb(float* rgb, const float* hls);
float hls2rgb_value(float m1, float m2, float hue);
