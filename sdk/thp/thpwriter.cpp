#include "sdk/thp/thpwriter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include "sdk/thp/thp.h"

namespace {

void putBe32(std::vector<u8>& b, u32 v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(u8(v >> s));
}
void putBe16(std::vector<u8>& b, u16 v) {
  b.push_back(u8(v >> 8));
  b.push_back(u8(v));
}
void setBe32(std::vector<u8>& b, std::size_t at, u32 v) {
  for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = u8(v >> (24 - 8 * i));
}

std::vector<u8> compressJpeg(const std::vector<u8>& rgb, u16 width, u16 height, int quality) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long outSize = 0;
  jpeg_mem_dest(&c, &out, &outSize);
  c.image_width = width;
  c.image_height = height;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, quality, TRUE);
  // 4:2:0, the layout the player's planes have.
  c.comp_info[0].h_samp_factor = c.comp_info[0].v_samp_factor = 2;
  c.comp_info[1].h_samp_factor = c.comp_info[1].v_samp_factor = 1;
  c.comp_info[2].h_samp_factor = c.comp_info[2].v_samp_factor = 1;
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = const_cast<u8*>(&rgb[std::size_t(c.next_scanline) * width * 3]);
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  std::vector<u8> bytes(out, out + outSize);
  jpeg_destroy_compress(&c);
  std::free(out);
  return bytes;
}

}  // namespace

std::vector<u8> thpWrite(const ThpMovieSource& movie, const std::vector<ThpFrameSource>& frames) {
  std::vector<u8> b;
  putBe32(b, kThpMagic);
  putBe32(b, kThpVersion);
  putBe32(b, 0);  // size, set at the end
  putBe16(b, movie.width);
  putBe16(b, movie.height);
  putBe32(b, u32(frames.size()));
  putBe32(b, movie.rateMilli);
  putBe32(b, movie.trackCount ? movie.frequency : 0);
  putBe16(b, movie.channels);
  putBe16(b, movie.trackCount);
  std::size_t table = b.size();
  b.resize(b.size() + frames.size() * 8);
  for (std::size_t f = 0; f < frames.size(); ++f) {
    std::size_t start = b.size();
    std::vector<u8> jpeg = compressJpeg(frames[f].rgb, movie.width, movie.height, movie.quality);
    putBe32(b, u32(jpeg.size()));
    b.insert(b.end(), jpeg.begin(), jpeg.end());
    for (u16 t = 0; t < movie.trackCount; ++t) {
      const std::vector<s16>* samples = t < frames[f].tracks.size() ? &frames[f].tracks[t] : nullptr;
      u32 count = samples ? u32(samples->size() / movie.channels) : 0;
      putBe32(b, count);
      for (u32 i = 0; i < count * movie.channels; ++i) putBe16(b, u16((*samples)[i]));
    }
    setBe32(b, table + f * 8, u32(start));
    setBe32(b, table + f * 8 + 4, u32(b.size() - start));
  }
  setBe32(b, 8, u32(b.size()));
  return b;
}

std::vector<u8> thpTestFrameRgb(u16 width, u16 height, u32 frame) {
  static const u8 bars[8][3] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0},
                                {255, 0, 255},   {255, 0, 0},   {0, 0, 255},   {0, 0, 0}};
  std::vector<u8> rgb(std::size_t(width) * height * 3);
  // The frame number as 10 binary blocks along the bottom quarter: white for 1, black for 0.
  int blockW = width / 10, barTop = height * 3 / 4;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      u8* p = &rgb[(std::size_t(y) * width + x) * 3];
      if (y < barTop) {
        const u8* c = bars[x * 8 / width];
        p[0] = c[0], p[1] = c[1], p[2] = c[2];
      } else {
        int bit = x / (blockW ? blockW : 1);
        u8 v = bit < 10 && (frame >> (9 - bit) & 1) ? 255 : 0;
        p[0] = p[1] = p[2] = v;
      }
    }
  return rgb;
}

std::vector<s16> thpTestTone(u32 track, u32 firstSample, u32 samples, u16 channels, u32 frequency) {
  std::vector<s16> out;
  out.reserve(std::size_t(samples) * channels);
  double hz = 220.0 * (track + 1);
  for (u32 i = 0; i < samples; ++i) {
    double t = double(firstSample + i) / frequency;
    s16 v = s16(std::lround(8000.0 * std::sin(2 * M_PI * hz * t)));
    for (u16 c = 0; c < channels; ++c) out.push_back(v);
  }
  return out;
}

std::vector<u8> thpWriteTestMovie(u16 width, u16 height, u32 frames, u16 tracks, u32 rateMilli) {
  ThpMovieSource movie;
  movie.width = width;
  movie.height = height;
  movie.rateMilli = rateMilli;
  movie.trackCount = tracks;
  std::vector<ThpFrameSource> source(frames);
  u64 sampleAt = 0;
  for (u32 f = 0; f < frames; ++f) {
    source[f].rgb = thpTestFrameRgb(width, height, f);
    u64 next = u64(f + 1) * movie.frequency * 1000 / rateMilli;
    for (u16 t = 0; t < tracks; ++t)
      source[f].tracks.push_back(thpTestTone(t, u32(sampleAt), u32(next - sampleAt), movie.channels, movie.frequency));
    sampleAt = next;
  }
  return thpWrite(movie, source);
}
