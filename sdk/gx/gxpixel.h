// The pixel pipeline as the rasteriser drives it: the state of one batch,
// resolved once, and the pixel routine picked for it.
//
// Pixels are shaded eight at a time, any eight of one primitive (Fragments):
// fillTriangle packs the spans of a triangle's rows one after the other, so a
// thin triangle fills the lanes as well as a wide one. Where the processor has
// AVX2 the eight are one pass of eight lanes (gxpixel8.cpp), else two of four
// SSE2 lanes (gxpixel.cpp); host::Settings::rasterAvx2 turns the wide routines
// off. Lanes past the covered pixels repeat one of them and are never written,
// and only the covered pixels of the buffers are written, so a routine touches
// nothing outside the tile its primitive is drawn in. Every lane computes what
// the one-pixel pipeline would, operation for operation (gxshade.h), so the
// pictures do not depend on the lane, the routine or how the pixels were packed.
//
//   Batch b;
//   resolveBatch(b);                                  // once per GXBegin
//   Fragments f;
//   f.add(x, n, y);                                   // pixels x .. x + n - 1 of row y, up to eight in all
//   f.pad();
//   int written = b.shade(b, f, planes, true);
#pragma once
#include <emmintrin.h>

#include "sdk/gx/gxinternal.h"

namespace gx {

// Depth, 1/w, two colour channels and the texture coordinates (s, t, q), all
// divided by w.
constexpr int kMaxAttrs = 2 + 4 * 2 + 3 * kNumTexCoords;

// A decoded texture as one stage samples it.
struct TexUnit {
  const u32* texels;  // width * height, bytes r, g, b, a
  const u32* quads;   // Decoded::quads, where the sides are powers of two
  int width, height;
  u32 wrapS, wrapT;
  int repeatShift;  // log2 of the width where both wraps repeat and both sides are powers of two, else -1
  bool nearest;
};

// Sampling a TexUnit: gxsample.h.

// StageProgram::kernel of a stage the general combines run: past the 3^4 plain ones.
constexpr int kAnyStageKernel = 256;

// One TEV stage resolved for a batch: where each input sits in the input table.
struct StageProgram {
  s8 ras;      // colour channel 0 or 1, -1 for none
  s8 coord;    // texture coordinate, -1 for a stage that samples nothing
  u8 rasSwap[4], texSwap[4];
  u8 cin[3][4];  // table index of each colour input, per component
  u8 ain[4];     // table index of each alpha input
  u8 op[2], bias[2], scale[2], clamp[2], out[2];
  u8 plain[2];  // per combine: an add with no bias and no scale
  // Per component (red, green, blue, alpha): the inputs a, b, c that may lie
  // outside 0..255 (registers) as bits 0..2, and the form of its combine: 0
  // general, 1 c is zero (a), 2 c is one (b), 3 a is zero (b * c).
  u8 wide[4], form[4];
  u8 reads;  // inputs the stage reads: 1 rasterised colour, 2 texture, 4 konst
  // The routine of its combines (gxshade.h): for a stage whose two combines are
  // plain, form[0] * 64 + form[1] * 16 + form[2] * 4 + form[3], else kAnyStageKernel.
  u16 kernel;
  // The texture sampling stage before it samples the same texture at the same
  // coordinate: its texels serve again (before either's swap table).
  bool sameTexels;
  // Its results are read by no later stage, which read the inputs it copies
  // instead (forwardCopies): it only fills its inputs of the table.
  bool noCombine;
  TexUnit tex;
  int konst[4];  // the selected konst colour and alpha
};

// Up to eight pixels of one primitive, lane i at (x[i], y[i]), added as runs
// of consecutive columns on one row. The buffers hold each run's pixels at
// origin + lane (origin being the index of the run's first pixel less its first
// lane), so a run is stored with one masked store.
struct Fragments {
  static constexpr int kLanes = 8;
  struct Run {
    unsigned lanes;  // the lanes it fills, as bits
    int origin;
  };
  alignas(32) int x[2 * kLanes], y[2 * kLanes];  // the second half takes the spill of add's stores
  Run runs[kLanes];
  int count = 0, nRuns = 0;

  // Appends pixels x0 .. x0 + n - 1 of row y; 1 <= n <= kLanes - count.
  void add(int x0, int n, int row) {
    const int at = count;  // stores to x and y may alias count
    const __m128i xs = _mm_add_epi32(_mm_set1_epi32(x0), _mm_set_epi32(3, 2, 1, 0)), ys = _mm_set1_epi32(row);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(x + at), xs);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(x + at + 4), _mm_add_epi32(xs, _mm_set1_epi32(4)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(y + at), ys);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(y + at + 4), ys);
    runs[nRuns++] = {((1u << n) - 1) << at, row * kEfbWidth + x0 - at};
    count = at + n;
  }
  // Points the lanes from count on at the last pixel; call before shading.
  void pad() {
    for (int i = count; i < kLanes; ++i) {
      x[i] = x[count - 1];
      y[i] = y[count - 1];
    }
  }
  void clear() { count = nRuns = 0; }
};

struct Batch;
// Shades the pixels of f (padded). With planes, attrs holds the planes base, ddx
// and ddy (nAttrs each), and attribute k at the pixel centre (cx, cy) is
// (base[k] + ddy[k] * cy) + ddx[k] * cx; without, it holds the attribute values
// of every pixel (a fragment). Returns the pixels written.
using PixelRoutine = int (*)(const Batch& b, const Fragments& f, const float* attrs, bool planes);

// A flat triangle's planes have no slope: every pixel centre (x, y > 0) gets
// the same attributes, so every pixel the same depth, colour and alpha compare.
// FlatFront works those out once from the planes at one pixel (x, y); the
// FlatRoutine shades f with them, as the PixelRoutine would.
struct FlatPixel {
  u32 z;
  int col[4];
  bool alphaPass;
};
using FlatFront = void (*)(const Batch& b, const float* planes, int x, int y, FlatPixel& out);
using FlatRoutine = int (*)(const Batch& b, const Fragments& f, const FlatPixel& p);
struct FlatRoutines {
  FlatFront front;
  FlatRoutine shade;
};

struct Batch {
  PixelRoutine shade;
  FlatRoutines flat;
  int nChans, nTex, nAttrs, numStages;
  bool dstAlpha, ortho;
  bool zUpdate, alphaAlways, colorUpdate, alphaUpdate;
  u8 zFunc, alphaComp[2], alphaRef[2], alphaOp;
  u8 fogType, blendType, blendSrc, blendDst, logicOp;
  float fogStart, fogEnd, fogNear, fogFar;
  int fogColor[3];
  StageProgram stages[kMaxStages];
  int regs[16];      // PREV and REG0..REG2, by component
  u8 rasUsed;        // the colour channels the stages read, as bits
  u8 copied[4];      // a copy batch's (isCopy) input per component
  u64 tableInit;     // the input table's registers and constants that stages read
};

// Resolves the current GX state into b (decoding the textures it samples) and
// picks its pixel routine. Every byte of b is set, so batches compare with memcmp.
void resolveBatch(Batch& b);

// The eight-lane routine for a batch of that shape (gxpixel8.cpp); call only
// where the processor has AVX2.
PixelRoutine pickWideRoutine(int depth, bool fog, int tev, int blendKind);
FlatRoutines pickWideFlat(int depth, bool fog, int tev, int blendKind);

}  // namespace gx
