// The pixel pipeline as the rasteriser drives it: the state of one batch,
// resolved once, and the pixel routine picked for it.
//
// Pixels are shaded in blocks of four columns by two rows: the first x a
// multiple of four, the first y even. Where the processor has AVX2 a block is
// one pass of eight lanes (gxpixel8.cpp), else two of four SSE2 lanes, one per
// row (gxpixel.cpp); host::Settings::rasterAvx2 turns the wide routines off.
// Uncovered lanes are shaded too but never written; a block never straddles two
// tiles (tile widths are multiples of four, tile heights even), so the pixels it
// reads and writes back unchanged belong to the thread that draws it. Every lane
// computes what the one-pixel pipeline would, operation for operation
// (gxshade.h), so the pictures do not depend on the lane or the routine.
//
//   Batch b;
//   resolveBatch(b);                                   // once per GXBegin
//   int written = b.shade(b, x, y, mask, planes, true);  // per covered block
#pragma once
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
  bool nearest;
};

// Sampling a TexUnit: gxsample.h.

// One TEV stage resolved for a batch: where each input sits in the input table.
struct StageProgram {
  s8 ras;      // colour channel 0 or 1, -1 for none
  s8 coord;    // texture coordinate, -1 for a stage that samples nothing
  u8 rasSwap[4], texSwap[4];
  u8 cin[3][4];  // table index of each colour input, per component
  u8 ain[4];     // table index of each alpha input
  u8 op[2], bias[2], scale[2], clamp[2], out[2];
  // Per combine (colour, alpha): the inputs a, b, c that may lie outside 0..255
  // (registers) as bits 0..2, and the form: 0 general, 1 c is zero (a), 2 c is
  // one (b).
  u8 wide[2], form[2];
  u8 reads;  // inputs the stage reads: 1 rasterised colour, 2 texture, 4 konst
  TexUnit tex;
  int konst[4];  // the selected konst colour and alpha
};

struct Batch;
// Shades the block at (x, y), x a multiple of four and y even: pixel (x + i, y)
// is covered when bit i of mask is set, (x + i, y + 1) when bit 4 + i is. With
// planes, attrs holds the planes base, ddx and ddy (nAttrs each), and attribute
// k at the pixel centre (cx, cy) is (base[k] + ddy[k] * cy) + ddx[k] * cx;
// without, it holds the attribute values of every pixel (a fragment). Returns
// the pixels written.
using PixelRoutine = int (*)(const Batch& b, int x, int y, unsigned mask, const float* attrs, bool planes);

struct Batch {
  PixelRoutine shade;
  int nChans, nTex, nAttrs, numStages;
  bool dstAlpha, ortho;
  bool zUpdate, alphaAlways, colorUpdate, alphaUpdate;
  u8 zFunc, alphaComp[2], alphaRef[2], alphaOp;
  u8 fogType, blendType, blendSrc, blendDst, logicOp;
  float fogStart, fogEnd, fogNear, fogFar;
  int fogColor[3];
  StageProgram stages[kMaxStages];
  int regs[16];      // PREV and REG0..REG2, by component
  u64 tableInit;     // the input table's registers and constants that stages read
};

// Resolves the current GX state into b (decoding the textures it samples) and
// picks its pixel routine. Every byte of b is set, so batches compare with memcmp.
void resolveBatch(Batch& b);

// The eight-lane routine for a batch of that shape (gxpixel8.cpp); call only
// where the processor has AVX2.
PixelRoutine pickWideRoutine(int depth, bool fog, int tev, int blendKind);

}  // namespace gx
