// MTX: matrix helpers in the console's conventions.
//
// Matrices are row-major and act on column vectors: a point p maps to M·p, the
// translation sits in column 3, and PSMTXConcat(a, b, ab) gives ab = a·b (b is
// applied first). Mtx is an affine 3×4 matrix, Mtx44 a projection.
//
// Projections map eye space (looking down −z) to clip space with x and y in
// −w…w and depth in −w…0: z/w is −1 on the near plane and 0 on the far plane.
// GXSetViewport maps z/w + 1 onto its near…far depth range.
#pragma once
#include "sdk/types.h"

using Mtx = f32[3][4];
using Mtx44 = f32[4][4];
using MtxPtr = f32 (*)[4];
using Mtx44Ptr = f32 (*)[4];

struct Vec {
  f32 x, y, z;
};
using VecPtr = Vec*;

// fovY in degrees; x' = cot(fovY/2)/aspect · x, y' = cot(fovY/2) · y, w' = −z.
void C_MTXPerspective(Mtx44 m, f32 fovY, f32 aspect, f32 n, f32 f);
// Argument order top, bottom, left, right, near, far: l → −1, r → 1, b → −1,
// t → 1. Near and far are distances along −z and may be negative.
void C_MTXOrtho(Mtx44 m, f32 t, f32 b, f32 l, f32 r, f32 n, f32 f);

void PSMTXIdentity(Mtx m);
void PSMTXCopy(const Mtx src, Mtx dst);
void PSMTXConcat(const Mtx a, const Mtx b, Mtx ab);  // ab may be a or b
// Returns 0, leaving inv alone, when src is singular; else 1. inv may be src.
u32 PSMTXInverse(const Mtx src, Mtx inv);
// Transposes the 3×3 part; the translation column becomes 0. xpose may be src.
void PSMTXTranspose(const Mtx src, Mtx xpose);
void PSMTXTrans(Mtx m, f32 x, f32 y, f32 z);
void PSMTXScale(Mtx m, f32 x, f32 y, f32 z);
void PSMTXMultVec(const Mtx m, const Vec* src, Vec* dst);  // dst may be src
