#include "sound/eDspWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "sdk/ax/adpcm.h"

namespace {

void putLE(std::vector<u8>& out, u32 v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<u8>(v >> (8 * i)));
}

void putBE(std::vector<u8>& out, u32 v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<u8>(v >> (8 * i)));
}

void padTo32(std::vector<u8>& out) { out.resize((out.size() + 31) & ~std::size_t{31}, 0); }

}  // namespace

std::vector<int> tone(double freq, double seconds, double amplitude, u32 rate, double decay) {
  const int n = static_cast<int>(seconds * rate);
  const int fade = std::max(1, static_cast<int>(rate / 200));  // 5 ms
  std::vector<int> pcm(n);
  for (int i = 0; i < n; ++i) {
    double gain = amplitude;
    if (decay > 0) gain *= std::exp(-i / (decay * rate));
    else gain *= std::min({1.0, double(i) / fade, double(n - 1 - i) / fade});
    pcm[i] = static_cast<int>(std::lround(32767.0 * gain * std::sin(6.283185307179586 * freq * i / rate)));
  }
  return pcm;
}

std::vector<s16> envelopeOf(const std::vector<int>& pcm, int run) {
  std::vector<s16> env;
  for (std::size_t i = 0; i < pcm.size(); i += run) {
    int peak = 0;
    for (std::size_t k = i; k < std::min(pcm.size(), i + run); ++k) peak = std::max(peak, std::abs(pcm[k]));
    env.push_back(static_cast<s16>(std::min(peak, 32767)));
  }
  return env;
}

std::vector<u8> dspFile(const std::vector<int>& pcm, u32 rate, bool looped, const std::vector<s16>& envelope) {
  std::vector<u8> out;
  putLE(out, static_cast<u32>(envelope.size()), 4);
  for (s16 v : envelope) putLE(out, static_cast<u16>(v), 2);
  padTo32(out);

  const axhost::AdpcmEncoding enc = axhost::encodeAdpcm(pcm, 0, 0);
  const u32 frames = static_cast<u32>(pcm.size() / axhost::kAdpcmFrameSamples);
  const u32 rest = static_cast<u32>(pcm.size() % axhost::kAdpcmFrameSamples);
  const u32 nibbles = frames * axhost::kAdpcmFrameNibbles + (rest ? rest + 2 : 0);
  const AXPBADPCM params = enc.params();
  putBE(out, static_cast<u32>(pcm.size()), 4);
  putBE(out, nibbles, 4);
  putBE(out, rate, 4);
  putBE(out, looped, 2);
  putBE(out, 0, 2);            // format: ADPCM
  putBE(out, 2, 4);            // loop start: the first sample
  putBE(out, nibbles - 1, 4);  // end address: the last nibble
  putBE(out, 2, 4);            // current address
  out.insert(out.end(), params.bytes, params.bytes + sizeof params.bytes);
  out.insert(out.end(), params.bytes + 34, params.bytes + 40);  // the loop context: the start's
  out.resize(out.size() + 22, 0);                               // reserved
  out.insert(out.end(), enc.data.begin(), enc.data.end());
  padTo32(out);
  return out;
}

std::vector<u8> songFile(const std::vector<int>& left, const std::vector<int>& right) {
  constexpr std::size_t kHalfSamples = 4096;
  std::vector<u8> out;
  const std::size_t n = std::max(left.size(), right.size());
  for (std::size_t block = 0; block < n; block += kHalfSamples)
    for (const std::vector<int>* channel : {&left, &right})
      for (std::size_t i = block; i < block + kHalfSamples; ++i) {
        const int v = i < channel->size() ? std::clamp((*channel)[i], -32768, 32767) : 0;
        putBE(out, static_cast<u16>(v), 2);
      }
  return out;
}

bool writeHostFile(const std::string& path, const std::vector<u8>& bytes) {
  std::error_code ec;
  const std::filesystem::path p(path);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  std::ofstream f(p, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(f);
}
