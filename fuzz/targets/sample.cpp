// Sample files ("sound/<name>.dsp"): the envelope and the DSP-ADPCM header
// are read, a resident sample made with and without its data, and the speech
// envelope copied out, as the sample cache and the speech gadgets do.
#include "foundation/eRef.h"
#include "fuzz/harness.h"
#include "sound/eDspWriter.h"
#include "sound/eSample.h"

namespace {

void one(fuzz::Input in) {
  fuzz::disc().write("sound/fuzz.dsp", in);
  for (bool noData : {false, true}) {
    eGCAdpcm file;
    file.load("fuzz.dsp");
    short* envelope = nullptr;
    unsigned count = 0;
    file.createSpeechBuffer(&envelope, &count);
    delete[] envelope;
    eRef<eSample> sample(new eSample(file, true, noData));  // takes the file's data
    (void)sample->isLooped();
  }
}

void seeds(fuzz::Seeds& out) {
  const std::vector<int> pcm = tone(440.0, 0.05, 0.5, 32000);
  out.seed("one-shot", dspFile(pcm, 32000, false));
  out.seed("looped", dspFile(pcm, 16000, true));
  out.seed("speech", dspFile(pcm, 32000, false, envelopeOf(pcm, 160)));
  out.seed("short", dspFile(tone(200.0, 0.001, 1.0, 8000), 8000, false, {1, 2, 3}));
}

}  // namespace

FUZZ_TARGET("sample", seeds, one)
