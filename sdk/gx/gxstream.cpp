// The command stream: vertex description, GXBegin and the attribute writers,
// display lists, and the executor that assembles vertices into primitives.
//
// Immediate drawing and display lists produce the same bytes: an opcode (the
// primitive code ORed with the vertex format), a big-endian 16-bit vertex count,
// then the attribute bytes in the order POS, NRM, CLR0, CLR1, TEX0..7. Display
// lists are padded with zero (no-operation) bytes to a multiple of 32.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "sdk/gx/gxinternal.h"
#include "sdk/host/capture.h"

#if defined(BRISKO_ASAN)
#include <sanitizer/asan_interface.h>
#endif

namespace gx {
namespace {

constexpr std::size_t kStreamSlack = 4;

// One attribute of a vertex format as a primitive decodes it.
struct AttrStep {
  int attr;
  u8 desc, type, comps;  // comps: components of a position, normal or coordinate
  int size;              // bytes of its data
  std::size_t offset;    // of its data or index in the vertex
  float scale;           // 2^-frac for integer components
  const u8* base;        // its array (indexed)
  std::size_t stride;
};

// A vertex format resolved for one primitive: its size in the stream and the
// attributes to decode, in stream order.
struct Layout {
  std::size_t vertexSize = 0;
  int numSteps = 0;
  AttrStep steps[kNumAttrs];
  bool clr1FromClr0 = false;
};

struct Stream {
  // The open immediate primitive.
  bool open = false;
  u8 prim = 0;  // opcode: primitive and vertex format
  u16 count = 0;
  std::size_t expected = 0, filled = 0;
  // Room for the expected bytes and kStreamSlack zeros after them, which the
  // float reads of a component type the format does not know may reach.
  std::vector<u8> bytes;
  // The display list being recorded.
  u8* list = nullptr;
  u32 capacity = 0, size = 0;
  bool recording = false, overflow = false;
  // Layouts resolved for the vertex description as it stands: the calls that
  // change descriptors, formats or arrays move `version` on.
  u64 version = 1;
  u64 sizeVersion[GX_MAX_VTXFMT] = {};
  std::size_t sizes[GX_MAX_VTXFMT] = {};
  u64 layoutVersion = 0;
  u32 layoutReads = 0;
  int layoutFmt = 0;
  Layout layout;
};

Stream& stream() {
  static Stream s;
  return s;
}

// The writers' cursor and the stream agree at each call into the stream: it
// takes back what the inline writers appended, acts, and hands out the room
// left, where bytes may go without its looking at them. An open primitive hands
// out its remaining bytes, so that the write that completes it comes here; a
// display list its remaining capacity plus one, so that a write that fits
// exactly goes inline and one that does not comes here to overflow.
void takeCursor(Stream& st) {
  const WriteCursor& c = gWriteCursor;
  if (st.recording && st.list && !st.overflow)
    st.size = u32(c.at - st.list);
  else if (!st.recording && st.open)
    st.filled = std::size_t(c.at - st.bytes.data());
}

void giveCursor(Stream& st) {
  WriteCursor& c = gWriteCursor;
  if (st.recording && st.list && !st.overflow)
    c = {st.list + st.size, std::size_t(st.capacity - st.size) + 1};
  else if (!st.recording && st.open)
    c = {st.bytes.data() + st.filled, st.expected - st.filled};
  else
    c = {};
}

bool isPrimitive(u8 op) {
  switch (op & 0xF8) {
    case GX_QUADS:
    case GX_TRIANGLES:
    case GX_TRIANGLESTRIP:
    case GX_TRIANGLEFAN:
    case GX_LINES:
    case GX_LINESTRIP:
    case GX_POINTS:
      return true;
    default:
      return false;
  }
}

int compSize(u8 type) { return type == GX_F32 ? 4 : (type == GX_U16 || type == GX_S16) ? 2 : 1; }

int colorSize(u8 type) {
  switch (type) {
    case GX_RGB565:
    case GX_RGBA4:
      return 2;
    case GX_RGB8:
    case GX_RGBA6:
      return 3;
    default:
      return 4;
  }
}

// Bytes of one attribute's data (the array element for indexed attributes).
int dataSize(int attr, const AttrFmt& f) {
  if (attr == GX_VA_POS) return compSize(f.type) * (f.cnt == GX_POS_XY ? 2 : 3);
  if (attr == GX_VA_NRM) return compSize(f.type) * 3;
  if (attr == GX_VA_CLR0 || attr == GX_VA_CLR1) return colorSize(f.type);
  return compSize(f.type) * (f.cnt == GX_TEX_S ? 1 : 2);
}


Layout layout(int fmt, u32 reads) {
  const State& s = state();
  Layout l;
  // Colour 1 missing copies colour 0, so reading it reads colour 0 too.
  if ((reads & 1u << GX_VA_CLR1) && s.desc[GX_VA_CLR1] == GX_NONE) {
    l.clr1FromClr0 = true;
    reads |= 1u << GX_VA_CLR0;
  }
  for (int a = GX_VA_POS; a < kNumAttrs; ++a) {
    const u8 desc = s.desc[a];
    if (desc == GX_NONE) continue;
    const AttrFmt& f = s.fmt[fmt][a];
    const int size = dataSize(a, f);
    if (reads & 1u << a) {
      const u8 comps = a == GX_VA_POS ? (f.cnt == GX_POS_XY ? 2 : 3) : a == GX_VA_NRM ? 3 : f.cnt == GX_TEX_S ? 1 : 2;
      l.steps[l.numSteps++] = {a,        desc, f.type, comps, size, l.vertexSize, 1.f / float(1u << (f.frac & 31)),
                               s.arrayBase[a], s.arrayStride[a]};
    }
    l.vertexSize += desc == GX_DIRECT ? std::size_t(size) : desc == GX_INDEX8 ? 1 : 2;
  }
  return l;
}

// Sets the columns of `run` that the transform reads but no attribute of the
// layout fills to a missing attribute's values; decoding leaves them so for the
// whole primitive.
void fillMissing(const Layout& l, u32 reads, VertexRun& run) {
  const auto zero = [](float* col) { std::fill_n(col, VertexRun::kSize, 0.f); };
  for (int a = GX_VA_POS; a < kNumAttrs; ++a) {
    if (!(reads & 1u << a) && !(a == GX_VA_CLR0 && l.clr1FromClr0)) continue;
    const AttrStep* step = nullptr;
    for (int i = 0; i < l.numSteps; ++i)
      if (l.steps[i].attr == a) step = &l.steps[i];
    const int have = step ? step->comps : 0;
    if (a == GX_VA_POS) {
      for (int c = have; c < 3; ++c) zero(run.pos[c]);
    } else if (a == GX_VA_NRM) {
      if (!step)
        for (float* col : run.nrm) zero(col);
    } else if (a == GX_VA_CLR0 || a == GX_VA_CLR1) {
      if (a == GX_VA_CLR0 && !step)
        for (float* col : run.clr[0]) std::fill_n(col, VertexRun::kSize, 255.f);
    } else {
      for (int c = have; c < 2; ++c) zero(run.tex[a - GX_VA_TEX0][c]);
    }
  }
}

// Vertex i's data of one attribute: in the stream (direct), or in its array at
// the vertex's 8- or 16-bit index. A missing array reads as zeros, a stream
// with no stride.
template <int Desc>
struct Elements {
  const u8* at;  // the attribute's data or index in vertex 0
  std::size_t vertexSize;
  const u8* base;
  std::size_t stride;
  int size;  // bytes of the element

  const u8* operator()(int i) const {
    const u8* p = at + std::size_t(i) * vertexSize;
    if constexpr (Desc == GX_DIRECT) {
      return p;
    } else {
      u32 index = p[0];
      if constexpr (Desc == GX_INDEX16) {
        u16 i16;
        std::memcpy(&i16, p, 2);
        index = i16;
      }
      const u8* element = base + std::size_t(index) * stride;
#if defined(BRISKO_ASAN)
      static u8 copy[16];
      std::memset(copy, 0, sizeof copy);
      readGuarded(copy, element, std::size_t(size));
      element = copy;
#endif
      return element;
    }
  }
};

template <class T, int Comps, int Stride, class E>
void readColumns(const E& element, int n, float scale, float (*cols)[VertexRun::kSize]) {
  for (int i = 0; i < n; ++i) {
    const u8* e = element(i);
    for (int c = 0; c < Comps; ++c) {
      T v;
      std::memcpy(&v, e + c * Stride, sizeof v);
      if constexpr (std::is_same_v<T, float>)
        cols[c][i] = v;
      else
        cols[c][i] = float(v) * scale;
    }
  }
}

template <class T, int Stride = sizeof(T), class E>
void readColumns(const E& element, int n, const AttrStep& st, float (*cols)[VertexRun::kSize]) {
  switch (st.comps) {
    case 1:
      return readColumns<T, 1, Stride>(element, n, st.scale, cols);
    case 2:
      return readColumns<T, 2, Stride>(element, n, st.scale, cols);
    default:
      return readColumns<T, 3, Stride>(element, n, st.scale, cols);
  }
}

template <class E>
void readComponents(const E& element, int n, const AttrStep& st, float (*cols)[VertexRun::kSize]) {
  switch (st.type) {
    case GX_U8:
      return readColumns<u8>(element, n, st, cols);
    case GX_S8:
      return readColumns<s8>(element, n, st, cols);
    case GX_U16:
      return readColumns<u16>(element, n, st, cols);
    case GX_S16:
      return readColumns<s16>(element, n, st, cols);
    case GX_F32:
      return readColumns<float>(element, n, st, cols);
    default:  // an unknown type reads floats a byte apart
      return readColumns<float, 1>(element, n, st, cols);
  }
}

// A packed colour's channels, widened to eight bits by repeating their high
// bits (5 bits: v << 3 | v >> 2), so that 0 stays 0 and the largest value 255.
// RGB565 and RGBA4 are big-endian 16-bit words, RGBA6 a big-endian 24-bit one.
inline u32 widen(u32 v, int bits) { return v << (8 - bits) | v >> (2 * bits - 8); }

void unpackColour(const u8* d, u8 type, u32 rgba[4]) {
  const u32 v16 = u32(d[0]) << 8 | d[1];
  switch (type) {
    case GX_RGB565:
      rgba[0] = widen(v16 >> 11, 5), rgba[1] = widen(v16 >> 5 & 63, 6), rgba[2] = widen(v16 & 31, 5), rgba[3] = 255;
      return;
    case GX_RGBA4:
      for (int c = 0; c < 4; ++c) rgba[c] = widen(v16 >> (12 - 4 * c) & 15, 4);
      return;
    case GX_RGBA6:
      for (int c = 0; c < 4; ++c) rgba[c] = widen((v16 << 8 | d[2]) >> (18 - 6 * c) & 63, 6);
      return;
    default:  // RGB8, RGBX8, RGBA8: bytes in order, alpha only in RGBA8
      rgba[0] = d[0], rgba[1] = d[1], rgba[2] = d[2], rgba[3] = type == GX_RGBA8 ? d[3] : 255;
      return;
  }
}

// Colours as 0..255 floats per channel. Byte colours go straight through; the
// packed ones (two or three bytes) are unpacked a vertex at a time.
template <class E>
void readColours(const E& element, int n, const AttrStep& st, float (*cols)[VertexRun::kSize]) {
  if (st.type == GX_RGB565 || st.type == GX_RGBA4 || st.type == GX_RGBA6) {
    for (int i = 0; i < n; ++i) {
      u32 c[4];
      unpackColour(element(i), st.type, c);
      for (int k = 0; k < 4; ++k) cols[k][i] = float(c[k]);
    }
    return;
  }
  const bool alpha = st.type == GX_RGBA8;
  for (int i = 0; i < n; ++i) {
    const u8* d = element(i);
    cols[0][i] = float(d[0]);
    cols[1][i] = float(d[1]);
    cols[2][i] = float(d[2]);
    cols[3][i] = alpha ? float(d[3]) : 255.f;
  }
}

template <class E>
void readAttribute(const E& element, int n, const AttrStep& st, VertexRun& run) {
  if (st.attr == GX_VA_POS)
    readComponents(element, n, st, run.pos);
  else if (st.attr == GX_VA_NRM)
    readComponents(element, n, st, run.nrm);
  else if (st.attr == GX_VA_CLR0 || st.attr == GX_VA_CLR1)
    readColours(element, n, st, run.clr[st.attr - GX_VA_CLR0]);
  else
    readComponents(element, n, st, run.tex[st.attr - GX_VA_TEX0]);
}

std::size_t vertexSize(int fmt) {
  Stream& st = stream();
  if (st.sizeVersion[fmt] != st.version) {
    st.sizes[fmt] = layout(fmt, 0).vertexSize;
    st.sizeVersion[fmt] = st.version;
  }
  return st.sizes[fmt];
}

const Layout& cachedLayout(int fmt, u32 reads) {
  Stream& st = stream();
  if (st.layoutVersion != st.version || st.layoutFmt != fmt || st.layoutReads != reads) {
    st.layout = layout(fmt, reads);
    st.layoutVersion = st.version;
    st.layoutFmt = fmt;
    st.layoutReads = reads;
  }
  return st.layout;
}

// Decodes n vertices of the stream at `data` into the columns of `run`.
void decodeRun(const Layout& l, const u8* data, int n, VertexRun& run) {
  static const u8 zeros[16] = {};
  for (int k = 0; k < l.numSteps; ++k) {
    const AttrStep& st = l.steps[k];
    const u8* at = data + st.offset;
    if (st.desc == GX_DIRECT)
      readAttribute(Elements<GX_DIRECT>{at, l.vertexSize, nullptr, 0, st.size}, n, st, run);
    else if (!st.base)
      readAttribute(Elements<GX_DIRECT>{zeros, 0, nullptr, 0, st.size}, n, st, run);
    else if (st.desc == GX_INDEX8)
      readAttribute(Elements<GX_INDEX8>{at, l.vertexSize, st.base, st.stride, st.size}, n, st, run);
    else
      readAttribute(Elements<GX_INDEX16>{at, l.vertexSize, st.base, st.stride, st.size}, n, st, run);
  }
  if (l.clr1FromClr0)
    for (int c = 0; c < 4; ++c) std::copy_n(run.clr[0][c], n, run.clr[1][c]);
}

// Draws `count` vertices of one primitive from `data`.
void execute(u8 op, u16 count, const u8* data) {
  if (!host::nextFrameWanted()) return;  // a frame nobody sees (a headless run's option)
  static std::vector<Vtx> verts;
  static VertexRun run;
  verts.resize(count);
  const u32 reads = beginTransform();
  const Layout& l = cachedLayout(op & 7, reads);
  fillMissing(l, reads, run);
  beginPrimitives();
  // Triangles the raster threads transform: only their decoded columns are filed.
  const u32 columns = runColumns(reads);
  if (float* to = queueTriangles(u8(op & 0xF8), count, columns)) {
    for (int first = 0; first < count; first += VertexRun::kSize) {
      const int n = std::min<int>(VertexRun::kSize, count - first);
      decodeRun(l, data + std::size_t(first) * l.vertexSize, n, run);
      float* col = to + first;
      for (u32 m = columns; m; m &= m - 1, col += count)
        std::memcpy(col, runColumn(run, __builtin_ctz(m)), std::size_t(n) * sizeof(float));
    }
    return;
  }
  for (int first = 0; first < count; first += VertexRun::kSize) {
    const int n = std::min<int>(VertexRun::kSize, count - first);
    decodeRun(l, data + std::size_t(first) * l.vertexSize, n, run);
    transformRun(run, n, verts.data() + first);
  }
  const Vtx* v = verts.data();
  int n = count;
  switch (op & 0xF8) {
    case GX_QUADS:
    case GX_TRIANGLES:
    case GX_TRIANGLESTRIP:
    case GX_TRIANGLEFAN:
      drawTriangles(u8(op & 0xF8), v, n);
      break;
    case GX_LINES:
      for (int i = 0; i + 1 < n; i += 2) drawLine(v[i], v[i + 1]);
      break;
    case GX_LINESTRIP:
      for (int i = 0; i + 1 < n; ++i) drawLine(v[i], v[i + 1]);
      break;
    case GX_POINTS:
      for (int i = 0; i < n; ++i) drawPoint(v[i]);
      break;
  }
}

void record(const void* data, std::size_t size) {
  Stream& st = stream();
  if (st.overflow) return;
  if (size > st.capacity - st.size) {
    st.overflow = true;
    return;
  }
  std::memcpy(st.list + st.size, data, size);
  st.size += u32(size);
}

}  // namespace

WriteCursor gWriteCursor;

void resetStream() {
  Stream& st = stream();
  st = Stream{};
  giveCursor(st);
}

void readGuarded(void* dst, const void* src, std::size_t size) {
#if defined(BRISKO_ASAN)
  if (__asan_region_is_poisoned(const_cast<void*>(src), size)) {
    const u8* s = static_cast<const u8*>(src);
    u8* d = static_cast<u8*>(dst);
    for (std::size_t i = 0; i < size; ++i)
      d[i] = __asan_address_is_poisoned(s + i) ? 0 : s[i];
    return;
  }
#endif
  std::memcpy(dst, src, size);
}

}  // namespace gx

using gx::state;

void GXClearVtxDesc() {
  std::fill(std::begin(state().desc), std::end(state().desc), u8(GX_NONE));
  ++gx::stream().version;
}

void GXSetVtxDesc(GXAttr attr, GXAttrType type) {
  if (attr >= GX_VA_POS && attr < GX_VA_MAX_ATTR) state().desc[attr] = u8(type & 3);
  ++gx::stream().version;
}

void GXSetVtxAttrFmt(GXVtxFmt fmt, GXAttr attr, GXCompCnt cnt, GXCompType type, u8 frac) {
  if (unsigned(fmt) < GX_MAX_VTXFMT && attr >= GX_VA_POS && attr < GX_VA_MAX_ATTR)
    state().fmt[fmt][attr] = {u8(cnt), u8(type), frac};
  ++gx::stream().version;
}

void GXSetArray(GXAttr attr, const void* base, u8 stride) {
  if (attr >= GX_VA_POS && attr < GX_VA_MAX_ATTR) {
    state().arrayBase[attr] = static_cast<const u8*>(base);
    state().arrayStride[attr] = stride;
  }
  ++gx::stream().version;
}

void GXBegin(GXPrimitive prim, GXVtxFmt fmt, u16 nverts) {
  gx::Stream& st = gx::stream();
  gx::takeCursor(st);
  u8 op = u8(prim | (fmt & 7));
  if (st.recording) {
    u8 head[3] = {op, u8(nverts >> 8), u8(nverts)};
    gx::record(head, sizeof head);
    gx::giveCursor(st);
    return;
  }
  if (st.open && st.filled < st.expected)
    std::fprintf(stderr, "GX: primitive 0x%02X ended after %zu of %zu bytes\n", st.prim, st.filled, st.expected);
  st.open = false;
  st.prim = op;
  st.count = nverts;
  st.expected = gx::vertexSize(fmt & 7) * nverts;
  st.filled = 0;
  if (st.bytes.size() < st.expected + gx::kStreamSlack) st.bytes.resize(st.expected + gx::kStreamSlack);
  std::fill_n(st.bytes.begin() + std::ptrdiff_t(st.expected), gx::kStreamSlack, u8(0));
  if (st.expected) st.open = true;
  gx::giveCursor(st);
}

void GXEnd() {
  gx::Stream& st = gx::stream();
  gx::takeCursor(st);
  if (st.open)
    std::fprintf(stderr, "GX: GXEnd with %zu of %zu vertex bytes written\n", st.filled, st.expected);
}

void gx::writeBytes(const void* data, u32 size) {
  Stream& st = stream();
  takeCursor(st);
  if (st.recording) {
    record(data, size);
  } else if (st.open) {
    // Bytes past the primitive's end are dropped.
    const std::size_t take = std::min<std::size_t>(size, st.expected - st.filled);
    std::memcpy(st.bytes.data() + st.filled, data, take);
    st.filled += take;
    if (st.filled == st.expected) {
      st.open = false;
      giveCursor(st);
      execute(st.prim, st.count, st.bytes.data());
      return;
    }
  }
  giveCursor(st);
}

void GXBeginDisplayList(void* list, u32 size) {
  gx::Stream& st = gx::stream();
  st.open = false;
  st.list = static_cast<u8*>(list);
  st.capacity = list ? size : 0;
  st.size = 0;
  st.recording = true;
  st.overflow = false;
  gx::giveCursor(st);
}

u32 GXEndDisplayList() {
  gx::Stream& st = gx::stream();
  if (!st.recording) return 0;
  gx::takeCursor(st);
  static const u8 zeros[32] = {};
  gx::record(zeros, (32 - st.size % 32) % 32);
  st.recording = false;
  gx::giveCursor(st);
  return st.overflow ? 0 : st.size;
}

void GXCallDisplayList(const void* list, u32 nbytes) {
  const u8* p = static_cast<const u8*>(list);
  const u8* end = p + nbytes;
  while (p < end) {
    u8 op = *p;
    if (op == 0) {  // no-operation (padding)
      ++p;
      continue;
    }
    if (!gx::isPrimitive(op) || end - p < 3) {
      std::fprintf(stderr, "GX: display list command 0x%02X not understood, list ignored from here\n", op);
      return;
    }
    u16 count = gx::be16(p + 1);
    std::size_t need = gx::vertexSize(op & 7) * count;
    p += 3;
    if (need > std::size_t(end - p)) {
      std::fprintf(stderr, "GX: display list ends inside a primitive\n");
      return;
    }
    if (need) gx::execute(op, count, p);  // as immediate drawing, vertices without attributes draw nothing
    p += need;
  }
}
