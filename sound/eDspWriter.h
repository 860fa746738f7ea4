// Writers of the sound system's disc files, for the test-disc tool, the tests
// and the benchmarks: sample files (".dsp": envelope, DSP-ADPCM header,
// frames; see eSample.h) and streamed songs (".raw": 16,384-byte blocks of
// 8,192 bytes left then 8,192 bytes right, 16-bit big-endian), and the tones
// they are made of.
//
//   std::vector<int> pcm = tone(440.0, 0.25, 0.5, 32000);
//   writeHostFile("disc/media/sound/zub/stepSoft1.dsp", dspFile(pcm, 32000, false));
#pragma once
#include <string>
#include <vector>

#include "sdk/types.h"

// A sine of freq Hz, seconds long, at amplitude 0..1 of full scale, with a
// short fade in and out (decay > 0: falling by e per decay seconds instead).
std::vector<int> tone(double freq, double seconds, double amplitude, u32 rate, double decay = 0.0);

// The peak of every run of samples, the envelope the speech gadgets read.
std::vector<s16> envelopeOf(const std::vector<int>& pcm, int run);

// A whole sample file. A looped sample loops back to the start of its data.
// envelope: stored in front of the header (none by default).
std::vector<u8> dspFile(const std::vector<int>& pcm, u32 rate, bool looped, const std::vector<s16>& envelope = {});

// A whole song file: left and right channels of equal length, padded with
// silence to whole blocks.
std::vector<u8> songFile(const std::vector<int>& left, const std::vector<int>& right);

// Writes bytes to a host file, making its folders; false when it cannot.
bool writeHostFile(const std::string& path, const std::vector<u8>& bytes);
