// Text: the default font's immediate drawing into the GX rasteriser (a menu's
// worth of lines, every glyph with its shadow, at 640 x 480), in glyphs per
// second; and line breaking of the error box's longest message with the
// default font, in lines per second.
#include <benchmark/benchmark.h>

#include "engine/render/eDrawContext.h"
#include "foundation/platform/demoInit.h"
#include "foundation/platform/gle.h"
#include "sdk/host/host.h"
#include "sdk/os/os.h"
#include "ui/text/eFont.h"
#include "ui/text/errorBox.h"

namespace {

const char16_t* const kLines[] = {
    u"Zażółć gęślą jaźń: #A# to jump, #B# to attack.",
    u"Schließe bitte die Diskabdeckung, um weiterzuspielen.",
    u"Élève, où êtes-vous ? #RED#Attention#NOFORMAT# !",
    u"The quick brown fox jumps over the lazy dog 0123456789.",
};

void BM_DrawString(benchmark::State& state) {
  host::reset();
  host::ScopedOSMemory memory;
  DEMOInitCW(nullptr);
  drawInit();
  {
    eRef<eDrawContext> dc = new eDrawContext;
    createTheFont(false);
    int glyphs = 0;
    for (const char16_t* line : kLines) glyphs += theFont->getTextLength(line);
    for (auto _ : state) {
      dc->beginOrtho2D(0, ORTHO_W, ORTHO_H, 0);
      dc->setMaterial(theFont, 0);
      float y = 40;
      for (const char16_t* line : kLines) {
        theFont->drawString(eStringW(line), 0, y, 0.8f, 0, 1, 1, 1, 0, 1, false, true, true);
        y += 40;
      }
      dc->endOrtho2D();
      GXDrawDone();
    }
    theFont->noFormat();
    state.counters["glyphs/s"] = benchmark::Counter(double(glyphs) * double(state.iterations()), benchmark::Counter::kIsRate);
    releaseTheFonts();
  }
  host::reset();
}
BENCHMARK(BM_DrawString)->Unit(benchmark::kMicrosecond);

void BM_GetTextLine(benchmark::State& state) {
  host::reset();
  host::ScopedOSMemory memory;
  createTheFont(false);
  const eStringW text(Messages_EN[EB_FATAL]);
  long lines = 0;
  for (auto _ : state) {
    eStringW rest = text;
    while (!rest.isEmpty()) {
      benchmark::DoNotOptimize(theFont->getTextLine(rest, 40, 40, 1.0f, false, nullptr));
      ++lines;
    }
  }
  state.counters["lines/s"] = benchmark::Counter(double(lines), benchmark::Counter::kIsRate);
  releaseTheFonts();
  host::reset();
}
BENCHMARK(BM_GetTextLine)->Unit(benchmark::kMicrosecond);

}  // namespace
