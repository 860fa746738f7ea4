// The GX stand-in's shared state and the seams between its parts: the command
// stream, the vertex transform, the rasteriser, the texture unit and the copies.
#pragma once
#include <cstddef>
#include <new>
#include <vector>

#include "sdk/gx/gx.h"

namespace gx {

constexpr int kEfbWidth = 640;
constexpr int kEfbHeight = 528;
constexpr int kMaxStages = 16;
constexpr int kNumAttrs = GX_VA_MAX_ATTR;  // indexed by GXAttr
constexpr int kNumTexCoords = 8;
constexpr int kNumMaps = 8;
constexpr int kNumTluts = 8;

// Tiles of the EFB: what one raster thread draws at a time, and where a clear
// may wait to be written. Widths a multiple of four and even heights, so that no
// block of four columns by two rows straddles two.
constexpr int kTileWidth = 64, kTileHeight = 32;
constexpr int kTilesX = kEfbWidth / kTileWidth, kTilesY = (kEfbHeight + kTileHeight - 1) / kTileHeight;
constexpr int kTiles = kTilesX * kTilesY;
static_assert(kEfbWidth % kTileWidth == 0 && kTileWidth % 4 == 0);
static_assert(kTileHeight % 2 == 0 && kEfbHeight % 2 == 0);

// A clear that covered a whole tile and is not written yet: each pixel's colour
// becomes (its colour & ~mask) | color, its depth z where depth is set. Written
// when the tile is next drawn or read (settleTile); the display copy reads it
// without writing it.
struct PendingClear {
  u32 color = 0, mask = 0, z = 0;
  bool depth = false, pending = false;
};

// An allocator of memory starting on a cache line.
template <class T>
struct LineAligned {
  using value_type = T;
  static constexpr std::align_val_t kLine{64};
  LineAligned() = default;
  template <class U>
  LineAligned(const LineAligned<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), kLine)); }
  void deallocate(T* p, std::size_t) { ::operator delete(p, kLine); }
  friend bool operator==(const LineAligned&, const LineAligned&) { return true; }
};
static_assert(kTileWidth * sizeof(u32) % 64 == 0 && kEfbWidth * sizeof(u32) % 64 == 0);

struct AttrFmt {
  u8 cnt = 0, type = 0, frac = 0;
};

struct TevStage {
  u8 texCoord = GX_TEXCOORD_NULL, texMap = GX_TEXMAP_NULL, chan = GX_COLOR_NULL;
  u8 rasSwap = 0, texSwap = 0;
  u8 kcsel = GX_TEV_KCSEL_1_4, kasel = GX_TEV_KASEL_8_8;
  u8 cin[4] = {GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC};
  u8 ain[4] = {GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA};
  // op, bias, scale, clamp, out: [0] colour, [1] alpha
  u8 op[2] = {}, bias[2] = {}, scale[2] = {}, clamp[2] = {1, 1}, out[2] = {};
};

struct Channel {
  bool enable = false;
  u8 ambSrc = GX_SRC_REG, matSrc = GX_SRC_VTX;
  u8 lightMask = 0;
  u8 diffFn = GX_DF_NONE, attnFn = GX_AF_NONE;
};

struct TexGen {
  u8 type = GX_TG_MTX2x4, src = GX_TG_TEX0;
  u32 mtx = GX_IDENTITY;
};

// A texture decoded to linear RGBA bytes, cached by image, format, size and TLUT.
struct Decoded {
  const u8* image = nullptr;
  std::size_t bytes = 0;
  u32 format = 0;
  int width = 0, height = 0;
  int tlut = -1;
  std::vector<u16> palette;  // the TLUT's entries and format it was decoded with
  u32 paletteFormat = 0;
  std::vector<u8> source;  // the image's bytes as decoded
  u64 lastUse = 0;         // the texture-cache invalidation it was last drawn after
  std::vector<u32> texels;  // bytes r, g, b, a in memory order
  // On a texture whose sides are powers of two: for each texel, it and its
  // neighbours to the right, below and below right as the texture repeats, so
  // that the four texels a bilinear sample reads are one 128-bit load.
  std::vector<u32> quads;
};

struct TexMap {
  GXTexObj obj{};
  bool loaded = false;
  const Decoded* decoded = nullptr;  // resolved at the first draw that samples it
};

struct Tlut {
  std::vector<u16> entries;  // host-order copies of the big-endian entries
  u32 format = GX_TL_IA8;
};

// One transformed vertex as the rasteriser takes it.
struct Vtx {
  float clip[4];
  float clr[2][4];  // 0..255
  float tex[kNumTexCoords][3];
};

struct State {
  // Vertex description
  u8 desc[kNumAttrs] = {};
  AttrFmt fmt[GX_MAX_VTXFMT][kNumAttrs];
  const u8* arrayBase[kNumAttrs] = {};
  u8 arrayStride[kNumAttrs] = {};

  // Matrices: 10 position/normal slots, 10 texture slots, the projection.
  float posMtx[10][3][4];
  float nrmMtx[10][3][3];
  float texMtx[10][3][4];
  u32 currentMtx = 0;
  float proj[6] = {};
  // A batch (gxpixel.h) is resolved from the fields from here up to the copies
  // and from nothing else of the state: the rasteriser resolves it again only
  // when their bytes changed.
  bool ortho = false;

  // Raster
  float vp[6] = {0, 0, 640, 480, 0, 1};  // left, top, width, height, near, far
  int scissor[4] = {0, 0, 640, 480};
  u8 cull = GX_CULL_BACK;
  bool zEnable = true, zUpdate = true, zBeforeTex = true;
  u8 zFunc = GX_LEQUAL;
  bool colorUpdate = true, alphaUpdate = true;
  u8 blendType = GX_BM_NONE, blendSrc = GX_BL_ONE, blendDst = GX_BL_ZERO, logicOp = GX_LO_COPY;
  u8 alphaComp[2] = {GX_ALWAYS, GX_ALWAYS}, alphaRef[2] = {}, alphaOp = GX_AOP_AND;
  u8 fogType = GX_FOG_NONE;
  float fogStart = 0, fogEnd = 1, fogNear = 0.1f, fogFar = 1;
  GXColor fogColor{};
  u8 pixelFmt = GX_PF_RGB8_Z24;

  // TEV
  int numStages = 1;
  TevStage stages[kMaxStages];
  u8 swap[4][4];
  s16 tevReg[4][4] = {};
  GXColor konst[4] = {};

  // Texture coordinates, channels, lights
  int numTexGens = 1;
  TexGen texGen[kNumTexCoords];
  int numChans = 0;
  Channel chan[4];  // COLOR0, COLOR1, ALPHA0, ALPHA1
  GXColor ambColor[2] = {}, matColor[2] = {};
  GXLightObj lights[8] = {};

  // Textures
  TexMap maps[kNumMaps];
  Tlut tluts[kNumTluts];

  // Copies
  GXColor clearColor{};
  u32 clearZ = 0xFFFFFF;
  int dispSrc[4] = {0, 0, 640, 480};
  int dispDstWidth = 640;
  float yScale = 1;
  int texSrc[4] = {0, 0, 0, 0};
  int texDstWidth = 0, texDstHeight = 0;
  u32 texDstFmt = GX_TF_RGBA8;

  // The embedded frame buffer: RGBA bytes and 24-bit depth, each tile's rows
  // on whole cache lines, so that threads drawing neighbouring tiles share none.
  std::vector<u32, LineAligned<u32>> efbColor = std::vector<u32, LineAligned<u32>>(kEfbWidth * kEfbHeight);
  std::vector<u32, LineAligned<u32>> efbDepth = std::vector<u32, LineAligned<u32>>(kEfbWidth * kEfbHeight, 0xFFFFFF);
  PendingClear pendingClear[kTiles];

  // Counters (benchmarks, tests)
  u64 triangles = 0, pixels = 0, decodes = 0;
};

extern State& gState;
inline State& state() { return gState; }
void resetAll();  // the state before GXInit

// Command stream (gxstream.cpp)
void resetStream();

// Vertex transform (gxtransform.cpp). The command stream decodes a primitive's
// vertices in runs, one array per component, and the transform turns each run
// into clip space, lit colours and generated texture coordinates: the state is
// resolved once per primitive, the arithmetic is done four vertices at a time
// (eight with AVX2, gxtransform8.cpp), each vertex's values by the same
// operations in the same order as one at a time.
//
//   u32 reads = beginTransform();   // after the state is final for the primitive
//   ... decode the attributes in `reads` (1 << GX_VA_*) of up to kSize vertices into run
//   transformRun(run, n, out);       // out[0..n)
struct VertexRun {
  static constexpr int kSize = 64;  // a multiple of eight
  // Attributes the vertex format lacks read as zero, except colour 0 (255) and
  // colour 1 (colour 0). Colours are whole numbers 0..255.
  alignas(16) float pos[3][kSize];
  alignas(16) float nrm[3][kSize];
  alignas(16) float clr[2][4][kSize];
  alignas(16) float tex[kNumTexCoords][2][kSize];
};
static_assert(sizeof(VertexRun) == sizeof(float) * VertexRun::kSize * (3 + 3 + 2 * 4 + kNumTexCoords * 2));
// Column c of a run, its members taken as float[kSize] arrays in order: 0-2 the
// position, 3-5 the normal, 6-13 the colours, 14 on the coordinates.
inline float* runColumn(VertexRun& r, int c) { return reinterpret_cast<float*>(&r) + c * VertexRun::kSize; }
// The columns the transform reads for the attributes in `reads`, as bits.
inline u32 runColumns(u32 reads) {
  u32 cols = 7;
  if (reads & 1u << GX_VA_NRM) cols |= 7u << 3;
  for (int c = 0; c < 2; ++c)
    if (reads & 1u << (GX_VA_CLR0 + c)) cols |= 15u << (6 + 4 * c);
  for (int t = 0; t < kNumTexCoords; ++t)
    if (reads & 1u << (GX_VA_TEX0 + t)) cols |= 3u << (14 + 2 * t);
  return cols;
}
u32 beginTransform();
// Writes each vertex's clip position, both colours (zero beyond the channels in
// use) and the generated coordinates; coordinates past numTexGens keep what they held.
void transformRun(const VertexRun& in, int n, Vtx* out);

// Rasteriser (gxraster.cpp). With more than one raster thread (host setting
// rasterThreads) primitives are queued (triangle primitives untransformed where
// queueTriangles takes them, the rest transformed and clipped); a small
// pool of threads transforms, clips and sets them up as needed and draws their
// pixels later, tile by tile in submission order.
void beginPrimitives();  // resolves per-draw state before a batch of primitives
// The vertices stay put and unchanged until the next beginPrimitives: triangles
// that share one also share its screen position.
void drawTriangle(const Vtx& a, const Vtx& b, const Vtx& c);
// The triangles of a GX_QUADS, GX_TRIANGLES, GX_TRIANGLESTRIP or
// GX_TRIANGLEFAN primitive of n vertices, as drawTriangle draws them.
void drawTriangles(u8 kind, const Vtx* v, int n);
// With more than one raster thread, files a GX_QUADS, GX_TRIANGLES,
// GX_TRIANGLESTRIP or GX_TRIANGLEFAN primitive of n vertices whose transform
// (the one beginTransform resolved last) the raster threads run: returns room
// for its decoded vertices, the run columns in `columns` one after the other,
// n floats each, to be filled before the next call into the rasteriser. Else
// (one raster thread, no triangle, a few vertices under a transform of their
// own) nullptr: transform and draw it here.
float* queueTriangles(u8 kind, int n, u32 columns);
void drawLine(const Vtx& a, const Vtx& b);
void drawPoint(const Vtx& a);
// Draws every queued primitive. Called before anything reads or writes the EFB
// or changes memory that queued batches read (decoded textures, the state).
void finishDrawing();
// Draws with as many threads as the host setting asks again, forgetting any
// back-off on a busy machine (GX's reset).
void restartRasterThreads();
// A frame's display copy is done: the raster threads' count is weighed by the
// time between frames.
void frameCopied();
// Runs run(data, i) for every i below count, on the raster threads and this one,
// and returns once all have run; in order on this thread where there is one
// raster thread, or where the items' work (pixels, say) is too little to be
// worth waking the threads. Nothing may be queued (finishDrawing first), and
// no item may wait for another.
void runOnRasterThreads(int count, void (*run)(void* data, int index), void* data, std::size_t work);

// Texture unit (gxtexture.cpp)
const Decoded* resolveMap(int map);  // decodes on first use
// The texture cache invalidated: every map is checked against its image's
// bytes at its next draw, and decodes long unused are dropped.
void invalidateTextures();
void dropTextureCache();
void encodeTexture(u8* dest, u32 format, int width, int height, const std::vector<u32>& rgba);

// Copies (gxcopy.cpp): hands presentation the XFB images and installs PNG capture;
// forgets the images.
void copyFrameSourceInstall();
void copyImagesClear();
// Writes the clear pending on a tile, or on every tile the rectangle (inclusive,
// any bounds) touches. Threads may settle different tiles at once.
void settleTile(int tile);
void settleRect(int x0, int y0, int x1, int y1);

// Byte helpers for the console's big-endian data.
inline u16 be16(const u8* p) { return u16(p[0] << 8 | p[1]); }
inline void putBe16(u8* p, u16 v) {
  p[0] = u8(v >> 8);
  p[1] = u8(v);
}

// Packs RGBA bytes as they lie in the EFB (memory order r, g, b, a).
inline u32 packRGBA(u32 r, u32 g, u32 b, u32 a) { return r | g << 8 | b << 16 | a << 24; }
inline u8 chanOf(u32 c, int i) { return u8(c >> (8 * i)); }

// Reads memory the console would read even where the host block ends early (the
// second colour array of a vertex starts two bytes into the first; missing arrays
// are replaced by the position buffer with longer strides). Under AddressSanitizer
// bytes outside any live block read as zero instead of stopping the program.
void readGuarded(void* dst, const void* src, std::size_t size);

}  // namespace gx
