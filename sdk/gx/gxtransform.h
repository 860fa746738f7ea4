// The vertex transform's state as a primitive resolves it, shared by the lane
// widths of gxtransformlanes.h: beginTransform (gxtransform.cpp) copies what a
// primitive's vertices need out of the state (the current matrices, each
// channel's lights with their colours already scaled to 0..1, the generators'
// sources and matrices) and picks the width; transformRun runs it.
#pragma once
#include "sdk/gx/gxinternal.h"

namespace gx {

// What a primitive's vertices need of the state, resolved once per primitive.
struct Transform {
  struct Light {
    float pos[3], dir[3], a[3], k[3];
    float col[4];  // colour / 255
  };
  // One channel (colour or alpha of COLOR0 or COLOR1) as a primitive lights it.
  struct Chan {
    bool lit = false;  // lighting enabled
    bool matVtx = false, ambVtx = false;
    bool sharesSum = false;  // an alpha channel whose lights' sum the colour channel computes
    u8 diffFn = GX_DF_NONE, attnFn = GX_AF_NONE;
    float mat[4] = {}, amb[4] = {};  // register colours: the material 0..255, the ambient / 255
    int numLights = 0;
    Light lights[8];
  };
  struct Gen {
    u8 type = GX_TG_MTX2x4, src = GX_TG_TEX0;
    bool mtx = false;
    float m[3][4];
  };

  float pos[3][4];
  float nrm[3][3];
  float proj[6];
  bool ortho = false, normals = false;
  bool wide = false;  // eight AVX2 lanes (transformRun8)
  int numChans = 0, numTexGens = 0;
  Chan chan[4];  // COLOR0, COLOR1, ALPHA0, ALPHA1
  Gen gen[kNumTexCoords];
};

// The transform beginTransform resolved last, and transformRun by a copy of one
// (the raster threads transform queued primitives' vertices with the copy taken
// when they were filed).
const Transform& currentTransform();
void transformRun(const Transform& t, const VertexRun& in, int n, Vtx* out);

// transformRun in eight AVX2 lanes (gxtransform8.cpp); only where the processor has AVX2.
void transformRun8(const Transform& t, const VertexRun& in, int n, Vtx* out);

}  // namespace gx
