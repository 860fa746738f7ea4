#include "sdk/ax/adpcm.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace axhost {
namespace {

void putBE16(u8* p, int v) {
  p[0] = static_cast<u8>(static_cast<u16>(v) >> 8);
  p[1] = static_cast<u8>(v);
}

}  // namespace

const int kAdpcmCoefs[16] = {0, 0, 2048, 0, 4096, -2048, 3584, -1536, 3072, -1024, 4608, -2560, 1024, 1024, 4046, -2048};

int decodeAdpcmNibble(int pred, int scale, int nibble, int h1, int h2) {
  const long long acc = 1LL * kAdpcmCoefs[2 * pred] * h1 + 1LL * kAdpcmCoefs[2 * pred + 1] * h2 +
                        1LL * nibble * (1LL << scale) * 2048 + 1024;
  return static_cast<int>(std::clamp<long long>(acc >> 11, -32768, 32767));
}

AdpcmEncoding encodeAdpcm(const std::vector<int>& pcm, int h1, int h2) {
  AdpcmEncoding enc;
  for (std::size_t f = 0; f * kAdpcmFrameSamples < pcm.size(); ++f) {
    double bestErr = 1e300;
    int bestNibbles[kAdpcmFrameSamples] = {}, bestOut[kAdpcmFrameSamples] = {};
    int bestHeader = 0, bestH1 = 0, bestH2 = 0;
    for (int pred = 0; pred < 8; ++pred)
      for (int scale = 0; scale < 12; ++scale) {
        int a = h1, b = h2;
        double err = 0;
        int nibbles[kAdpcmFrameSamples], out[kAdpcmFrameSamples];
        for (int i = 0; i < kAdpcmFrameSamples && err < bestErr; ++i) {
          const std::size_t k = f * kAdpcmFrameSamples + i;
          const int x = k < pcm.size() ? pcm[k] : 0;
          // The decoded value rises with the nibble: the best one lies next
          // to the nibble that the decoder's formula solved for x gives.
          const double guess = (2048.0 * x - 1LL * kAdpcmCoefs[2 * pred] * a - 1LL * kAdpcmCoefs[2 * pred + 1] * b) /
                               (2048.0 * (1 << scale));
          const int centre = std::clamp(static_cast<int>(std::lround(guess)), -8, 7);
          int best = std::max(centre - 1, -8), bestY = decodeAdpcmNibble(pred, scale, best, a, b);
          for (int n = best + 1; n <= std::min(centre + 1, 7); ++n) {
            const int y = decodeAdpcmNibble(pred, scale, n, a, b);
            if (std::abs(y - x) < std::abs(bestY - x)) best = n, bestY = y;
          }
          err += 1.0 * (bestY - x) * (bestY - x);
          nibbles[i] = best;
          out[i] = bestY;
          b = a;
          a = bestY;
        }
        if (err < bestErr) {
          bestErr = err;
          std::copy(nibbles, nibbles + kAdpcmFrameSamples, bestNibbles);
          std::copy(out, out + kAdpcmFrameSamples, bestOut);
          bestHeader = pred << 4 | scale;
          bestH1 = a;
          bestH2 = b;
        }
      }
    enc.history.emplace_back(h1, h2);
    enc.headers.push_back(static_cast<u8>(bestHeader));
    enc.data.push_back(static_cast<u8>(bestHeader));
    for (int i = 0; i < kAdpcmFrameSamples; i += 2)
      enc.data.push_back(static_cast<u8>((bestNibbles[i] & 0xF) << 4 | (bestNibbles[i + 1] & 0xF)));
    enc.decoded.insert(enc.decoded.end(), bestOut, bestOut + kAdpcmFrameSamples);
    h1 = bestH1;
    h2 = bestH2;
  }
  return enc;
}

AXPBADPCM AdpcmEncoding::params() const {
  AXPBADPCM p{};
  for (int i = 0; i < 16; ++i) putBE16(&p.bytes[2 * i], kAdpcmCoefs[i]);
  putBE16(&p.bytes[34], headers.empty() ? 0 : headers[0]);
  putBE16(&p.bytes[36], history.empty() ? 0 : history[0].first);
  putBE16(&p.bytes[38], history.empty() ? 0 : history[0].second);
  return p;
}

AXPBADPCMLOOP AdpcmEncoding::loopContext(int frame) const {
  AXPBADPCMLOOP l{};
  putBE16(&l.bytes[0], headers[frame]);
  putBE16(&l.bytes[2], history[frame].first);
  putBE16(&l.bytes[4], history[frame].second);
  return l;
}

}  // namespace axhost
