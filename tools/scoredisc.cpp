// scoredisc: adds the rhythm games' files to a test disc: the scores written
// from the text sources in "<disc>/sources/scores" and the note samples of
// the piano and banjo games, made from generated tones.
//
//   scoredisc <disc folder>
//
// A source "<name>.txt" becomes "music/MusicGamesScore/<name>.mid" (one
// track, format 0). Its lines, ';' starting a comment:
//
//   division 96                     ticks per quarter note (first, at most once)
//   tempo <delta> <microseconds>    a tempo event
//   note <delta> <channel> <key> [<velocity>]    a note-on (velocity 100)
//   off <delta> <channel> <key>     a note-off
//
// Delta times count ticks from the event before. A line the tool does not
// understand stops it with the file, the line and what is wrong.
//
// The samples are every note either game can ask for, keys 48 to 97 (a
// lower key is refused by name, a higher one plays an octave down), as
// "sound/musicGames/kankan/piano/<note>.dsp" and
// "sound/musicGames/banjo/strings/<note>.dsp", named as the games name them
// (C_0 for key 48): the games preload only part of them (the piano 55 to 97,
// the banjo 48 to 85), and a hit note outside that part is read when it
// sounds.
//
// The bars' pictures (minigames/rhythm/barPictures) are the bitmap archives
// the game reads for the bar's default ".tga" names below
// "menu/UserInterface/": the four hand symbols, the time strip, the bar, the
// accept point and the gauge.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "main/links.h"
#include "minigames/rhythm/barPictures.h"
#include "minigames/rhythm/eMusicBox.h"
#include "minigames/rhythm/eSmfWriter.h"
#include "sound/eDspWriter.h"
#include "tools/discTool.h"

namespace {

namespace fs = std::filesystem;

constexpr u32 kRate = 32000;

bool fail(const fs::path& file, int line, const std::string& what) {
  std::fprintf(stderr, "scoredisc: %s:%d: %s\n", file.string().c_str(), line, what.c_str());
  return false;
}

// The score of one source; false after a message.
bool readScore(const fs::path& source, std::vector<u8>& out) {
  std::ifstream in(source);
  if (!in) return fail(source, 0, "cannot be read");
  std::string text;
  int division = 0;
  std::vector<std::pair<int, std::string>> events;
  for (int n = 1; std::getline(in, text); ++n) {
    text = text.substr(0, text.find(';'));
    std::istringstream words(text);
    std::string word;
    if (!(words >> word)) continue;
    if (word == "division") {
      if (division || !(words >> division) || division <= 0 || division > 0x7FFF)
        return fail(source, n, "'division' takes one number of 1 to 32767, once, before the events");
      if (!events.empty()) return fail(source, n, "'division' comes before the events");
    } else if (word == "tempo" || word == "note" || word == "off") {
      events.push_back({n, text});
    } else {
      return fail(source, n, "unknown word '" + word + "' (division, tempo, note or off)");
    }
  }
  eSmfWriter w(static_cast<u16>(division ? division : 96));
  for (const auto& [n, line] : events) {
    std::istringstream words(line);
    std::string word;
    long long delta = -1, a = -1, b = -1, c = 100;
    words >> word >> delta;
    if (delta < 0 || delta > 0x0FFFFFFF) return fail(source, n, "a delta time of 0 to 268435455 ticks");
    if (word == "tempo") {
      if (!(words >> a) || a <= 0 || a > 0xFFFFFF) return fail(source, n, "a tempo of 1 to 16777215 microseconds");
      w.tempo(u32(delta), u32(a));
      continue;
    }
    if (!(words >> a >> b) || a < 0 || a > 15 || b < 0 || b > 127)
      return fail(source, n, "a channel of 0 to 15 and a key of 0 to 127");
    if (word == "off") {
      w.noteOff(u32(delta), int(a), int(b));
      continue;
    }
    if ((words >> c) && (c < 0 || c > 127)) return fail(source, n, "a velocity of 0 to 127");
    w.note(u32(delta), int(a), int(b), int(c));
  }
  out = w.bytes();
  return true;
}

// A plucked or struck note: the key's pitch, falling away.
std::vector<int> noteTone(int key, double decay) {
  const double hz = 440.0 * std::pow(2.0, (key - 69) / 12.0);
  return tone(hz, 0.8, 0.5, kRate, decay);
}

bool writeSamples(const fs::path& media, const char* folder, int first, int last, double decay) {
  for (int key = first; key <= last; ++key) {
    std::string name = *eMusicBoxPiano::convertMidiKeyToNoteName(key);
    name = name.substr(0, name.rfind('.')) + ".dsp";
    if (!discTool::write("scoredisc", media / "sound" / folder / name, dspFile(noteTone(key, decay), kRate, false)))
      return false;
  }
  return true;
}

bool writePictures(const fs::path& media) {
  for (const barPictures::File& f : barPictures::all())
    if (!discTool::write("scoredisc", media / f.path, f.bytes)) return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path media;
  installLinks();
  if (int code = discTool::mediaFolder("scoredisc", argc, argv, media)) return code;
  const fs::path sources = fs::path(argv[1]) / "sources" / "scores";
  if (fs::is_directory(sources))
    for (const fs::directory_entry& e : fs::directory_iterator(sources)) {
      if (e.path().extension() != ".txt") continue;
      std::vector<u8> bytes;
      if (!readScore(e.path(), bytes)) return 1;
      const fs::path out = media / "music" / "MusicGamesScore" / (e.path().stem().string() + ".mid");
      if (!discTool::write("scoredisc", out, bytes)) return 1;
    }
  if (!writePictures(media)) return 1;
  if (!writeSamples(media, "musicGames/kankan/piano", 48, 97, 0.5)) return 1;
  if (!writeSamples(media, "musicGames/banjo/strings", 48, 97, 0.25)) return 1;
  return 0;
}
