// The rhythm games: decoding a long MIDI score (MB/s of file image, every
// event of its track), and one frame of a two-player drum game over a busy
// score (detectors, notes due, scoring), without bars.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/anim/eAnimate.h"
#include "minigames/rhythm/eMidi.h"
#include "minigames/rhythm/eMusicBox.h"
#include "minigames/rhythm/eSmfWriter.h"
#include "script/runtime/Actor.h"

namespace {

// A drum score of n notes of both players, with tempo changes, controllers
// and running status.
std::vector<u8> longScore(int n) {
  eSmfWriter w(96);
  w.tempo(0, 500000);
  static const int kKeys[] = {36, 38, 49, 47, 64, 63, 72, 50};
  for (int i = 0; i < n; ++i) {
    w.note(i % 3 == 0 ? 12 : 6, 9, kKeys[i % 8], 100);
    w.raw(0, {u8(kKeys[(i + 3) % 8]), 0});  // a running-status note-off
    if (i % 64 == 0) w.controller(0, 9, 7, 100);
    if (i % 500 == 0) w.tempo(0, 400000 + u32(i % 7) * 10000);
  }
  return w.bytes();
}

// The image's commands as eMidi::load keeps them.
void decode(eMidi& midi, std::vector<u8>& image) {
  midi.riff.setRiffPtr(reinterpret_cast<char*>(image.data()), int(image.size()));
  midi.eMidiReader::restart();
  midi.commands.empty();
  eCommand c;
  while (midi.getCommand(&c))
    if (c.kind != 0xFF) midi.commands.add(c);
}

void BM_MidiDecode(benchmark::State& state) {
  std::vector<u8> image = longScore(int(state.range(0)));
  eMidi midi;
  for (auto _ : state) {
    decode(midi, image);
    benchmark::DoNotOptimize(midi.commands.length());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(image.size()));
  midi.riff.setRiffPtr(nullptr, 0);
}
BENCHMARK(BM_MidiDecode)->Arg(20000);

void BM_MusicBoxFrame(benchmark::State& state) {
  std::vector<u8> image = longScore(20000);
  eRef<Actor> actor = new Actor;
  eMusicBox game;
  game.actor = actor;
  game.midi = std::make_unique<eMidi>();
  decode(*game.midi, image);
  game.midi->riff.setRiffPtr(nullptr, 0);
  game.numPlayers = 2;
  game.startGame();
  eAnimate player;
  player.delta = 1.0f;
  for (auto _ : state) {
    if (game.midi->position + 3 >= game.midi->commands.length()) {
      game.midi->restart();
      game.midi->update(1.0f);
    }
    game.update(&player);
  }
  game.actor = nullptr;
}
BENCHMARK(BM_MusicBoxFrame);

}  // namespace
