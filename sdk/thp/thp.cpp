#include "sdk/thp/thp.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <vector>

#include <jpeglib.h>

#include "sdk/ax/ai.h"
#include "sdk/dvd/dvd.h"
#include "sdk/gx/gxhost.h"
#include "sdk/mtx/mtx.h"

namespace {

struct FrameEntry {
  u32 offset, size;
};

struct Player {
  bool open = false;
  DVDFileInfo file;
  u32 fileSize = 0, width = 0, height = 0, frames = 0, rateMilli = 0;
  u32 frequency = 0, channels = 0, tracks = 0;
  std::vector<FrameEntry> table;
  u32 maxFrameSize = 0;
  u8* buffer = nullptr;
  bool preloaded = false, loop = false;
  u32 next = 0;
  THPSimpleControl control;
  // Audio, resampled to the output's 32 kHz stereo.
  std::deque<s16> pending;
  double resamplePhase = 0;
  bool audioOn = false;
  bool ownCallback = false;
  AIDCallback oldCallback = nullptr;
  s32 volume = 127;
};
Player player;

constexpr u32 kOutRate = 32000;

u32 be32(const u8* p) { return u32(p[0]) << 24 | u32(p[1]) << 16 | u32(p[2]) << 8 | p[3]; }
u16 be16(const u8* p) { return u16(p[0] << 8 | p[1]); }
u32 align32(u32 v) { return (v + 31) & ~31u; }

u32 planeSize(u32 w, u32 h) { return align32(w * h); }

void mixMovieAudio() {
  if (player.oldCallback) player.oldCallback();
  s16* out = AIGetDMAStartAddr();
  if (!out || !player.audioOn) return;
  u32 samples = AIGetDMALength() / 2;
  for (u32 i = 0; i < samples && !player.pending.empty(); ++i) {
    int v = out[i] + player.pending.front() * player.volume / 127;
    out[i] = s16(std::clamp(v, -32768, 32767));
    player.pending.pop_front();
  }
}

// Appends one frame's samples of the chosen track, converted to 32 kHz stereo.
void queueAudio(const u8* samples, u32 count) {
  if (!player.frequency || !count) return;
  double step = double(player.frequency) / kOutRate;
  while (player.resamplePhase < count) {
    const u8* s = samples + std::size_t(u32(player.resamplePhase)) * player.channels * 2;
    s16 l = s16(be16(s)), r = player.channels > 1 ? s16(be16(s + 2)) : l;
    player.pending.push_back(l);
    player.pending.push_back(r);
    player.resamplePhase += step;
  }
  player.resamplePhase -= count;
  // Keep at most a second queued: a stalled output must not grow it without end.
  while (player.pending.size() > 2 * kOutRate) player.pending.pop_front();
}

struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};
void jpegFail(j_common_ptr c) { std::longjmp(reinterpret_cast<JpegError*>(c->err)->jump, 1); }
void jpegQuiet(j_common_ptr, int) {}

// Texel (x, y) of a w-wide I8 texture laid out in 8 x 4 tiles.
inline std::size_t i8Index(u32 x, u32 y, u32 w) {
  return (std::size_t(y / 4) * (w / 8) + x / 8) * 32 + (y % 4) * 8 + x % 8;
}

// The buffers a decode works in. A libjpeg error longjmps out of the decoder, past
// any destructor of its own frame, so they live in the caller's.
struct JpegBuffers {
  std::vector<u8> row;
  std::vector<u16> uSum, vSum;
};

bool decodeJpegInto(const u8* data, u32 size, JpegBuffers& b) {
  jpeg_decompress_struct c{};
  JpegError err{};
  c.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = jpegFail;
  err.mgr.emit_message = jpegQuiet;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&c);
    return false;
  }
  jpeg_create_decompress(&c);
  jpeg_mem_src(&c, data, size);
  if (jpeg_read_header(&c, TRUE) != JPEG_HEADER_OK || c.image_width != player.width ||
      c.image_height != player.height || c.num_components != 3) {
    jpeg_destroy_decompress(&c);
    return false;
  }
  c.out_color_space = JCS_YCbCr;
  jpeg_start_decompress(&c);
  u32 w = player.width, hw = w / 2;
  std::vector<u8>& row = b.row;
  std::vector<u16>& uSum = b.uSum;
  std::vector<u16>& vSum = b.vSum;
  row.resize(std::size_t(w) * 3);
  uSum.resize(hw);
  vSum.resize(hw);
  u8* y = player.control.yImage;
  u8* u = player.control.uImage;
  u8* v = player.control.vImage;
  while (c.output_scanline < c.output_height) {
    u32 line = c.output_scanline;
    JSAMPROW r = row.data();
    jpeg_read_scanlines(&c, &r, 1);
    for (u32 x = 0; x < w; ++x) y[i8Index(x, line, w)] = row[x * 3];
    if (line % 2 == 0) std::fill(uSum.begin(), uSum.end(), 0), std::fill(vSum.begin(), vSum.end(), 0);
    for (u32 x = 0; x < w; ++x) uSum[x / 2] = u16(uSum[x / 2] + row[x * 3 + 1]), vSum[x / 2] = u16(vSum[x / 2] + row[x * 3 + 2]);
    if (line % 2 == 1)
      for (u32 x = 0; x < hw; ++x) {
        u[i8Index(x, line / 2, hw)] = u8((uSum[x] + 2) / 4);
        v[i8Index(x, line / 2, hw)] = u8((vSum[x] + 2) / 4);
      }
  }
  jpeg_finish_decompress(&c);
  jpeg_destroy_decompress(&c);
  return true;
}

bool decodeJpeg(const u8* data, u32 size) {
  JpegBuffers buffers;
  return decodeJpegInto(data, size, buffers);
}

// Reads size bytes at offset into scratch (32-byte aligned, with room for
// size + 64 bytes), as the drive wants: whole 32-byte blocks. The bytes, or
// null when the drive failed.
const u8* readAt(u8* scratch, u32 offset, u32 size) {
  u32 start = offset & ~31u;
  u32 length = align32(offset + size) - start;
  s32 got = DVDRead(&player.file, scratch, s32(length), s32(start));
  if (got < 0 || u32(got) < std::min(length, player.file.length - start)) return nullptr;
  return scratch + (offset - start);
}

u8* alignUp(u8* p) { return reinterpret_cast<u8*>((reinterpret_cast<std::uintptr_t>(p) + 31) & ~std::uintptr_t(31)); }

void closeFile() {
  if (player.open) DVDClose(&player.file);
  player.open = false;
}

}  // namespace

BOOL THPSimpleInit(s32) {
  THPSimpleQuit();
  return TRUE;
}

void THPSimpleQuit() {
  THPSimpleClose();
  if (player.ownCallback) THPSimpleRestoreOldAIDCallback();
  player = Player{};
}

BOOL THPSimpleOpen(const char* fileName) {
  THPSimpleClose();
  if (!DVDOpen(fileName, &player.file)) return FALSE;
  player.open = true;
  alignas(32) u8 h[kThpHeaderSize];
  u32 length = player.file.length;
  if (length < kThpHeaderSize || DVDRead(&player.file, h, kThpHeaderSize, 0) != s32(kThpHeaderSize) ||
      be32(h) != kThpMagic || be32(h + 4) != kThpVersion || be32(h + 8) != length) {
    closeFile();
    return FALSE;
  }
  u32 w = be16(h + 12), ht = be16(h + 14), frames = be32(h + 16), tracks = be16(h + 30), channels = be16(h + 28);
  u32 tableEnd = kThpHeaderSize + frames * 8;
  bool ok = w && ht && w % 16 == 0 && ht % 16 == 0 && w <= kThpMaxSide && ht <= kThpMaxSide && frames &&
            frames <= (length - kThpHeaderSize) / 8 && be32(h + 20) && tracks <= kThpMaxTracks &&
            (!tracks || ((channels == 1 || channels == 2) && be32(h + 24) >= 1000 && be32(h + 24) <= 192000));
  std::vector<u8> scratch;
  const u8* raw = nullptr;
  if (ok) {
    scratch.resize(std::size_t(frames) * 8 + 96);
    raw = readAt(alignUp(scratch.data()), kThpHeaderSize, frames * 8);
    ok = raw != nullptr;
  }
  for (u32 f = 0; ok && f < frames; ++f) {
    FrameEntry e{be32(&raw[f * 8]), be32(&raw[f * 8 + 4])};
    ok = e.offset >= tableEnd && e.size >= 4 && e.offset <= length && e.size <= length - e.offset;
    player.table.push_back(e);
    player.maxFrameSize = std::max(player.maxFrameSize, e.size);
  }
  if (!ok) {
    closeFile();
    player.table.clear();
    return FALSE;
  }
  player.fileSize = length;
  player.width = w;
  player.height = ht;
  player.frames = frames;
  player.rateMilli = be32(h + 20);
  player.tracks = tracks;
  player.channels = tracks ? channels : 0;
  player.frequency = tracks ? be32(h + 24) : 0;
  player.control = THPSimpleControl{};
  player.control.xSize = w;
  player.control.ySize = ht;
  player.control.totalFrames = frames;
  player.control.rateMilli = player.rateMilli;
  return TRUE;
}

BOOL THPSimpleClose() {
  THPSimpleAudioStop();
  closeFile();
  player.table.clear();
  player.preloaded = false;
  player.buffer = nullptr;
  player.control = THPSimpleControl{};
  player.next = 0;
  player.pending.clear();
  return TRUE;
}

BOOL THPSimpleGetVideoInfo(THPVideoInfo* info) {
  if (!player.open) return FALSE;
  *info = {player.width, player.height, 0};
  return TRUE;
}

BOOL THPSimpleGetAudioInfo(THPAudioInfo* info) {
  if (!player.open) return FALSE;
  u32 samples = 0;
  if (player.tracks) samples = u32(u64(player.frames) * player.frequency * 1000 / player.rateMilli);
  *info = {player.channels, player.frequency, samples, player.tracks};
  return TRUE;
}

u32 THPSimpleCalcNeedMemory() {
  if (!player.open) return 0;
  return 32 + planeSize(player.width, player.height) + 2 * planeSize(player.width / 2, player.height / 2) +
         align32(player.maxFrameSize) + 64;
}

BOOL THPSimpleSetBuffer(u8* buffer) {
  if (!player.open || !buffer) return FALSE;
  player.buffer = alignUp(buffer);
  player.control.yImage = player.buffer;
  player.control.uImage = buffer + planeSize(player.width, player.height);
  player.control.vImage = player.control.uImage + planeSize(player.width / 2, player.height / 2);
  return TRUE;
}

BOOL THPSimplePreLoad(s32 loop) {
  if (!player.open || !player.buffer) return FALSE;
  player.loop = loop != 0;
  player.preloaded = true;
  player.next = 0;
  return TRUE;
}

u32 THPSimpleGetTotalFrame() { return player.open ? player.frames : 0; }

BOOL THPSimpleSetVolume(s32 volume, s32) {
  player.volume = std::clamp(volume, 0, 127);
  return TRUE;
}

s32 THPSimpleDecode(s32 track) {
  if (!player.preloaded) return 1;
  if (player.next >= player.frames) {
    if (!player.loop) return 1;
    player.next = 0;
  }
  const FrameEntry& e = player.table[player.next];
  u8* scratch = player.control.vImage + planeSize(player.width / 2, player.height / 2);
  const u8* data = readAt(scratch, e.offset, e.size);
  if (!data) return 1;
  u32 jpegSize = be32(data);
  if (jpegSize > e.size - 4 || !decodeJpeg(data + 4, jpegSize)) return 1;
  // The tracks: every one checked, the chosen one queued.
  u32 at = 4 + jpegSize;
  u32 want = player.tracks ? u32(std::clamp<s32>(track, 0, s32(player.tracks) - 1)) : 0;
  const u8* chosen = nullptr;
  u32 chosenCount = 0;
  for (u32 t = 0; t < player.tracks; ++t) {
    if (e.size - at < 4) return 1;
    u32 count = be32(data + at);
    at += 4;
    if (count > (e.size - at) / (2 * player.channels)) return 1;
    if (t == want) chosen = data + at, chosenCount = count;
    at += count * 2 * player.channels;
  }
  gxHostInvalidateRange(player.buffer, std::size_t(scratch - player.buffer));
  if (chosen) queueAudio(chosen, chosenCount);
  player.control.curFrame = s32(player.next);
  ++player.next;
  return 0;
}

void THPGXYuv2RgbSetup(const GXRenderModeObj*, f32 opacity, s32) {
  // Half-scale YCbCr to RGB in seven stages, doubled at the end:
  //   rgb/2 = y/2 + ku (u - 1/2) + kv (v - 1/2), with ku, kv split into their
  // positive and negative parts and the constant parts in registers 1 and 2.
  GXSetNumChans(1);
  GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
  GXSetNumTexGens(1);
  GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
  u8 alpha = u8(std::clamp(opacity, 0.0f, 1.0f) * 255 + 0.5f);
  GXSetTevKColor(GX_KCOLOR0, {0, 0, 226, alpha});   // +u: 1.772 / 2 for blue
  GXSetTevKColor(GX_KCOLOR1, {0, 44, 0, 0});        // -u: 0.344 / 2 for green
  GXSetTevKColor(GX_KCOLOR2, {179, 0, 0, 0});       // +v: 1.402 / 2 for red
  GXSetTevKColor(GX_KCOLOR3, {0, 91, 0, 0});        // -v: 0.714 / 2 for green
  GXSetTevColor(GX_TEVREG1, {0, 67, 0, 0});         // + (0.344 + 0.714) / 4
  GXSetTevColor(GX_TEVREG2, {89, 0, 113, 0});       // - (1.402 / 4, 1.772 / 4)
  struct Stage {
    u32 map;
    GXTevColorArg b, c;
    GXTevOp op;
    GXTevKColorSel k;
  };
  const Stage stages[7] = {
      {GX_TEXMAP0, GX_CC_TEXC, GX_CC_HALF, GX_TEV_ADD, GX_TEV_KCSEL_K0},
      {GX_TEXMAP1, GX_CC_KONST, GX_CC_TEXC, GX_TEV_ADD, GX_TEV_KCSEL_K0},
      {GX_TEXMAP1, GX_CC_KONST, GX_CC_TEXC, GX_TEV_SUB, GX_TEV_KCSEL_K1},
      {GX_TEXMAP2, GX_CC_KONST, GX_CC_TEXC, GX_TEV_ADD, GX_TEV_KCSEL_K2},
      {GX_TEXMAP2, GX_CC_KONST, GX_CC_TEXC, GX_TEV_SUB, GX_TEV_KCSEL_K3},
      {GX_TEXMAP_NULL, GX_CC_C2, GX_CC_ONE, GX_TEV_SUB, GX_TEV_KCSEL_K0},
      {GX_TEXMAP_NULL, GX_CC_C1, GX_CC_ONE, GX_TEV_ADD, GX_TEV_KCSEL_K0},
  };
  GXSetNumTevStages(7);
  for (int i = 0; i < 7; ++i) {
    auto s = GXTevStageID(i);
    const Stage& st = stages[i];
    GXSetTevOrder(s, st.map == GX_TEXMAP_NULL ? GX_TEXCOORD_NULL : GX_TEXCOORD0, st.map, GX_COLOR0A0);
    GXSetTevSwapMode(s, GX_TEV_SWAP0, GX_TEV_SWAP0);
    GXSetTevKColorSel(s, st.k);
    GXSetTevKAlphaSel(s, GX_TEV_KASEL_K0_A);
    GXSetTevColorIn(s, GX_CC_ZERO, st.b, st.c, i ? GX_CC_CPREV : GX_CC_ZERO);
    bool last = i == 6;
    GXSetTevColorOp(s, st.op, GX_TB_ZERO, last ? GX_CS_SCALE_2 : GX_CS_SCALE_1, last ? GX_TRUE : GX_FALSE,
                    GX_TEVPREV);
    GXSetTevAlphaIn(s, GX_CA_ZERO, GX_CA_RASA, GX_CA_KONST, GX_CA_ZERO);
    GXSetTevAlphaOp(s, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
  }
}

s32 THPSimpleDrawCurrentFrame(const GXRenderModeObj* rmode, u32 x, u32 y, u32 w, u32 h, f32 opacity, s32) {
  const THPSimpleControl& c = player.control;
  if (c.curFrame < 0 || !player.buffer) return -1;
  GXTexObj maps[3];
  const u8* images[3] = {c.yImage, c.uImage, c.vImage};
  for (int i = 0; i < 3; ++i) {
    u16 tw = u16(i ? c.xSize / 2 : c.xSize), th = u16(i ? c.ySize / 2 : c.ySize);
    GXInitTexObj(&maps[i], images[i], tw, th, GX_TF_I8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXInitTexObjLOD(&maps[i], GX_LINEAR, GX_LINEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&maps[i], GXTexMapID(i));
  }
  Mtx44 p;
  C_MTXOrtho(p, 0, rmode->efbHeight, 0, rmode->fbWidth, 0, 1);
  GXSetProjection(p, GX_ORTHOGRAPHIC);
  Mtx m;
  PSMTXIdentity(m);
  GXLoadPosMtxImm(m, GX_PNMTX0);
  GXSetCurrentMtx(GX_PNMTX0);
  GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
  GXSetCullMode(GX_CULL_NONE);
  GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
  GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
  THPGXYuv2RgbSetup(rmode, opacity, 0);
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
  GXSetVtxAttrFmt(GX_VTXFMT7, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXSetVtxAttrFmt(GX_VTXFMT7, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
  GXSetVtxAttrFmt(GX_VTXFMT7, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
  f32 x0 = f32(x), y0 = f32(y), x1 = f32(x + w), y1 = f32(y + h);
  GXBegin(GX_QUADS, GX_VTXFMT7, 4);
  const f32 corners[4][4] = {{x0, y0, 0, 0}, {x1, y0, 1, 0}, {x1, y1, 1, 1}, {x0, y1, 0, 1}};
  for (const auto& v : corners) {
    GXPosition3f32(v[0], v[1], 0);
    GXColor4u8(255, 255, 255, 255);
    GXTexCoord2f32(v[2], v[3]);
  }
  GXEnd();
  return c.curFrame;
}

BOOL THPSimpleAudioStart() {
  if (!player.open) return FALSE;
  player.audioOn = true;
  if (!player.ownCallback) THPSimpleSetOwnAIDCallback();
  return TRUE;
}

BOOL THPSimpleAudioStop() {
  player.audioOn = false;
  if (player.ownCallback) THPSimpleRestoreOldAIDCallback();
  return TRUE;
}

BOOL THPSimpleLoadStop() {
  player.preloaded = false;
  return TRUE;
}

const THPSimpleControl* THPGetSimpleControl() { return &player.control; }

void THPSimpleRestoreOldAIDCallback() {
  if (!player.ownCallback) return;
  AIRegisterDMACallback(player.oldCallback);
  player.ownCallback = false;
  player.oldCallback = nullptr;
}

void THPSimpleSetOwnAIDCallback() {
  if (player.ownCallback) return;
  player.oldCallback = AIRegisterDMACallback(mixMovieAudio);
  player.ownCallback = true;
}
