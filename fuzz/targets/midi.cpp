// MIDI scores of the rhythm games: the file is loaded as a score and played
// to its end, every command handed out against the clock.
#include "fuzz/harness.h"
#include "minigames/rhythm/eMidi.h"
#include "minigames/rhythm/eSmfWriter.h"

namespace {

void one(fuzz::Input in) {
  fuzz::disc().write("music/fuzz.mid", in);
  eMidi midi;
  if (midi.load("music\\fuzz.mid") != 0) return;
  midi.restart();
  for (int frame = 0; frame < 100000 && midi.position + 2 < midi.commands.length(); ++frame) {
    midi.update(1000.0f);
    while (midi.getCommand()) {
    }
  }
}

void seeds(fuzz::Seeds& out) {
  out.seed("drums", eSmfWriter(96).tempo(0, 500000).note(0, 9, 36, 100).note(48, 9, 38, 100).note(48, 9, 49, 90).bytes());
  out.seed("running-status",
           eSmfWriter(120).raw(0, {0x90, 0x3C, 0x64}).raw(0, {0x3E, 0x64}).raw(10, {0xF0, 0x02, 0x01, 0xF7}).bytes());
  out.seed("controllers", eSmfWriter(480).controller(0, 2, 7, 99).controller(0, 2, 10, 64).controller(0, 2, 17, 1)
                              .raw(0, {0xC3, 12}).raw(0, {0xE4, 1, 2}).bytes());
  std::vector<u8> huge = eSmfWriter().note(0, 0, 60, 1).bytes();
  huge[18] = huge[19] = huge[20] = 0xFF;  // the track's length far past the image
  out.regression("track-past-end", huge);
  out.regression("endless-delta", eSmfWriter().raw(0, {0x81, 0x81, 0x81, 0x81, 0x81, 0x90, 60, 1}).bytes());
}

}  // namespace

FUZZ_TARGET("midi", seeds, one)
