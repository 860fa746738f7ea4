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

#include "sdk/gx/gxinternal.h"

#if defined(BRISKO_ASAN)
#include <sanitizer/asan_interface.h>
#endif

namespace gx {
namespace {

struct Stream {
  // The open immediate primitive.
  bool open = false;
  u8 prim = 0;  // opcode: primitive and vertex format
  u16 count = 0;
  std::size_t expected = 0;
  std::vector<u8> bytes;
  // The display list being recorded.
  u8* list = nullptr;
  u32 capacity = 0, size = 0;
  bool recording = false, overflow = false;
};

Stream& stream() {
  static Stream s;
  return s;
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

std::size_t vertexSize(int fmt) {
  const State& s = state();
  std::size_t n = 0;
  for (int a = GX_VA_POS; a < kNumAttrs; ++a) {
    switch (s.desc[a]) {
      case GX_DIRECT:
        n += std::size_t(dataSize(a, s.fmt[fmt][a]));
        break;
      case GX_INDEX8:
        n += 1;
        break;
      case GX_INDEX16:
        n += 2;
        break;
      default:
        break;
    }
  }
  return n;
}

float readComp(const u8* p, u8 type, u8 frac) {
  float scale = 1.f / float(1u << (frac & 31));
  switch (type) {
    case GX_U8:
      return float(p[0]) * scale;
    case GX_S8:
      return float(s8(p[0])) * scale;
    case GX_U16: {
      u16 v;
      std::memcpy(&v, p, 2);
      return float(v) * scale;
    }
    case GX_S16: {
      s16 v;
      std::memcpy(&v, p, 2);
      return float(v) * scale;
    }
    default: {
      float v;
      std::memcpy(&v, p, 4);
      return v;
    }
  }
}

void readComps(float* out, int n, const u8* p, const AttrFmt& f) {
  for (int i = 0; i < n; ++i) out[i] = readComp(p + i * compSize(f.type), f.type, f.frac);
}

// Decodes one vertex from the stream at p; returns the bytes it used.
std::size_t decodeVertex(const u8* p, int fmt, VertexIn& v) {
  const State& s = state();
  const u8* start = p;
  v = VertexIn{};
  bool hasClr[2] = {false, false};
  for (int a = GX_VA_POS; a < kNumAttrs; ++a) {
    u8 type = s.desc[a];
    if (type == GX_NONE) continue;
    const AttrFmt& f = s.fmt[fmt][a];
    int size = dataSize(a, f);
    u8 buf[16];
    const u8* d;
    if (type == GX_DIRECT) {
      d = p;
      p += size;
    } else {
      u32 index;
      if (type == GX_INDEX8) {
        index = *p++;
      } else {
        u16 i16;
        std::memcpy(&i16, p, 2);
        index = i16;
        p += 2;
      }
      std::memset(buf, 0, sizeof buf);
      if (s.arrayBase[a]) readGuarded(buf, s.arrayBase[a] + std::size_t(index) * s.arrayStride[a], std::size_t(size));
      d = buf;
    }
    if (a == GX_VA_POS) {
      readComps(v.pos, f.cnt == GX_POS_XY ? 2 : 3, d, f);
    } else if (a == GX_VA_NRM) {
      readComps(v.nrm, 3, d, f);
    } else if (a == GX_VA_CLR0 || a == GX_VA_CLR1) {
      int c = a - GX_VA_CLR0;
      hasClr[c] = true;
      u8* out = v.clr[c];
      out[0] = d[0];
      out[1] = d[1];
      out[2] = d[2];
      out[3] = f.type == GX_RGBA8 ? d[3] : 255;
    } else {
      readComps(v.tex[a - GX_VA_TEX0], f.cnt == GX_TEX_S ? 1 : 2, d, f);
    }
  }
  if (!hasClr[0]) std::memset(v.clr[0], 255, 4);
  if (!hasClr[1]) std::memcpy(v.clr[1], v.clr[0], 4);
  return std::size_t(p - start);
}

// Draws `count` vertices of one primitive from `data`.
void execute(u8 op, u16 count, const u8* data) {
  static std::vector<Vtx> verts;
  int fmt = op & 7;
  verts.resize(count);
  VertexIn in;
  for (u16 i = 0; i < count; ++i) {
    data += decodeVertex(data, fmt, in);
    transformVertex(in, verts[i]);
  }
  beginPrimitives();
  const Vtx* v = verts.data();
  int n = count;
  switch (op & 0xF8) {
    case GX_QUADS:
      for (int i = 0; i + 3 < n; i += 4) {
        drawTriangle(v[i], v[i + 1], v[i + 2]);
        drawTriangle(v[i], v[i + 2], v[i + 3]);
      }
      break;
    case GX_TRIANGLES:
      for (int i = 0; i + 2 < n; i += 3) drawTriangle(v[i], v[i + 1], v[i + 2]);
      break;
    case GX_TRIANGLESTRIP:
      // Odd triangles swap their first two vertices so that every triangle keeps
      // the winding of the first.
      for (int i = 0; i + 2 < n; ++i) {
        if (i & 1)
          drawTriangle(v[i + 1], v[i], v[i + 2]);
        else
          drawTriangle(v[i], v[i + 1], v[i + 2]);
      }
      break;
    case GX_TRIANGLEFAN:
      for (int i = 1; i + 1 < n; ++i) drawTriangle(v[0], v[i], v[i + 1]);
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

void resetStream() {
  Stream& st = stream();
  st = Stream{};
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

void GXClearVtxDesc() { std::fill(std::begin(state().desc), std::end(state().desc), u8(GX_NONE)); }

void GXSetVtxDesc(GXAttr attr, GXAttrType type) {
  if (attr >= GX_VA_POS && attr < GX_VA_MAX_ATTR) state().desc[attr] = u8(type & 3);
}

void GXSetVtxAttrFmt(GXVtxFmt fmt, GXAttr attr, GXCompCnt cnt, GXCompType type, u8 frac) {
  if (unsigned(fmt) < GX_MAX_VTXFMT && attr >= GX_VA_POS && attr < GX_VA_MAX_ATTR)
    state().fmt[fmt][attr] = {u8(cnt), u8(type), frac};
}

void GXSetArray(GXAttr attr, const void* base, u8 stride) {
  if (attr >= GX_VA_POS && attr < GX_VA_MAX_ATTR) {
    state().arrayBase[attr] = static_cast<const u8*>(base);
    state().arrayStride[attr] = stride;
  }
}

void GXBegin(GXPrimitive prim, GXVtxFmt fmt, u16 nverts) {
  gx::Stream& st = gx::stream();
  u8 op = u8(prim | (fmt & 7));
  if (st.recording) {
    u8 head[3] = {op, u8(nverts >> 8), u8(nverts)};
    gx::record(head, sizeof head);
    return;
  }
  if (st.open && st.bytes.size() < st.expected)
    std::fprintf(stderr, "GX: primitive 0x%02X ended after %zu of %zu bytes\n", st.prim, st.bytes.size(),
                 st.expected);
  st.open = false;
  st.prim = op;
  st.count = nverts;
  st.expected = gx::vertexSize(fmt & 7) * nverts;
  st.bytes.clear();
  if (st.expected) st.open = true;
}

void GXEnd() {
  gx::Stream& st = gx::stream();
  if (st.open)
    std::fprintf(stderr, "GX: GXEnd with %zu of %zu vertex bytes written\n", st.bytes.size(), st.expected);
}

void gxWriteBytes(const void* data, u32 size) {
  gx::Stream& st = gx::stream();
  if (st.recording) {
    gx::record(data, size);
    return;
  }
  if (!st.open) return;
  const u8* p = static_cast<const u8*>(data);
  st.bytes.insert(st.bytes.end(), p, p + size);
  if (st.bytes.size() >= st.expected) {
    st.open = false;
    gx::execute(st.prim, st.count, st.bytes.data());
  }
}

void GXBeginDisplayList(void* list, u32 size) {
  gx::Stream& st = gx::stream();
  st.open = false;
  st.list = static_cast<u8*>(list);
  st.capacity = list ? size : 0;
  st.size = 0;
  st.recording = true;
  st.overflow = false;
}

u32 GXEndDisplayList() {
  gx::Stream& st = gx::stream();
  if (!st.recording) return 0;
  static const u8 zeros[32] = {};
  gx::record(zeros, (32 - st.size % 32) % 32);
  st.recording = false;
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
