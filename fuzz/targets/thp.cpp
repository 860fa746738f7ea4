// Movies: whatever bytes lie in a movie file, the player opens it or refuses
// it, and decodes and draws every frame it can without reading past the file.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "fuzz/harness.h"
#include "sdk/gx/gx.h"
#include "sdk/gx/gxhost.h"
#include "sdk/thp/thp.h"
#include "sdk/thp/thpwriter.h"

namespace {

void setBe32(fuzz::Bytes& b, std::size_t at, u32 v) {
  for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = u8(v >> (24 - 8 * i));
}
u32 be32(const fuzz::Bytes& b, std::size_t at) {
  return u32(b[at]) << 24 | u32(b[at + 1]) << 16 | u32(b[at + 2]) << 8 | b[at + 3];
}

void one(fuzz::Input in) {
  fuzz::disc().write("fuzz.thp", in);
  // The player is set up once, as the game does at start: set up again, it
  // leaves new blocks behind (its empty sample queue), and an accepted input
  // that leaves blocks alive runs the leak check, which costs far more than
  // the movie. Each input opens and closes its movie.
  static const BOOL ready = THPSimpleInit(0);
  (void)ready;
  if (THPSimpleOpen("media/fuzz.thp")) {
    // Heap memory as the game gives it, not cleared first: a header may ask
    // for megabytes, and clearing them took most of an input's time.
    const u32 bytes = THPSimpleCalcNeedMemory();
    const auto buffer = std::make_unique_for_overwrite<u8[]>(bytes);
    FUZZ_CHECK(THPSimpleSetBuffer(buffer.get()) && THPSimplePreLoad(0));
    // Each frame is drawn to a few pixels: its three planes are still decoded
    // whole for the draw, which is what reads the player's buffers, while
    // shading a full frame's pixels would only slow every input down.
    GXSetViewport(0, 0, 4, 3, 0, 1);
    GXSetScissor(0, 0, 4, 3);
    GXRenderModeObj mode{};
    mode.fbWidth = 64;
    mode.efbHeight = 48;
    for (u32 f = 0; f < THPSimpleGetTotalFrame() && THPSimpleDecode(s32(f)) == 0; ++f)
      FUZZ_CHECK(THPSimpleDrawCurrentFrame(&mode, 0, 0, 64, 48) == s32(f));
    // The buffer goes: so do the textures decoded from it, which GX would
    // otherwise keep, making every input run the leak check.
    gxHostInvalidateRange(buffer.get(), bytes);
  }
  THPSimpleClose();
}

void seeds(fuzz::Seeds& out) {
  out.seed("two-tracks", thpWriteTestMovie(32, 16, 2, 2));
  out.seed("silent", thpWriteTestMovie(16, 16, 3, 0));
  // Refusals: a frame whose offset lies past the file, a track whose sample
  // count runs past its frame.
  fuzz::Bytes past = thpWriteTestMovie(16, 16, 2, 1);
  setBe32(past, 32 + 8, u32(past.size()));
  out.regression("offset-past-file", past);
  fuzz::Bytes samples = thpWriteTestMovie(16, 16, 1, 1);
  const u32 frame = be32(samples, 32);
  setBe32(samples, frame + 4 + be32(samples, frame), 0x7FFFFFFF);
  out.regression("samples-past-frame", samples);
  // A bogus Huffman table inside the first frame's scan: libjpeg's error comes
  // once decoding has begun.
  fuzz::Bytes huffman = thpWriteTestMovie(16, 16, 1, 0);
  std::size_t at = be32(huffman, 32) + 4;
  while (!(huffman[at] == 0xFF && huffman[at + 1] == 0xDA)) ++at;
  at += 2 + (std::size_t(huffman[at + 2]) << 8 | huffman[at + 3]);
  const u8 dht[] = {0xFF, 0xC4, 0x00, 0x13, 0x00};
  std::copy(dht, dht + sizeof dht, huffman.begin() + std::ptrdiff_t(at));
  std::fill_n(huffman.begin() + std::ptrdiff_t(at + sizeof dht), 16, u8(0xFF));
  out.regression("huffman-inside-scan", huffman);
}

}  // namespace

FUZZ_TARGET("thp", seeds, one)
