// sounddisc: adds the sound system's files to a test disc, made from
// generated tones.
//
//   sounddisc <disc folder>
//
// Under the disc's media path it writes every sample the surface translation
// table names (footsteps and landings on every surface) as "sound/....dsp",
// and for every level's settings ("levels/<level>/misc.ini", read with the
// game's own reader) the songs its "midi" keys name as "music/wii/<song>.raw",
// together with the songs every level has ("empty", "sp_start", "menu").
// A settings file the game would refuse stops the tool with the game's message.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "foundation/eFS.h"
#include "foundation/eMiscINI.h"
#include "sdk/dvd/dvd.h"
#include "sdk/host/host.h"
#include "sound/eDspWriter.h"
#include "sound/eSoundDevice.h"
#include "tools/discTool.h"

namespace {

namespace fs = std::filesystem;

constexpr u32 kRate = 32000;

// Surfaces by the word in a sample's name, each with its own pitch.
double pitchOf(const std::string& name) {
  static const std::map<std::string, double> kSurfaces = {
      {"Soft", 180.0}, {"Wood", 320.0}, {"Metal", 900.0}, {"Stone", 500.0}, {"Snow", 140.0}, {"Sand", 230.0}};
  for (const auto& [word, hz] : kSurfaces)
    if (name.find(word) != std::string::npos) return name.find('2') != std::string::npos ? hz * 1.12 : hz;
  return 260.0;
}

// A song's own chord: its root from the name's letters.
std::vector<u8> song(const std::string& name) {
  constexpr double kSeconds = 8 * 4096.0 / kRate;  // eight blocks
  if (name == "empty") return songFile(std::vector<int>(8 * 4096), std::vector<int>(8 * 4096));
  unsigned h = 0;
  for (char c : name) h = h * 31 + static_cast<unsigned char>(c);
  const double root = 220.0 * std::pow(2.0, (h % 12) / 12.0);
  return songFile(tone(root, kSeconds, 0.3, kRate), tone(root * 1.5, kSeconds, 0.3, kRate));
}

}  // namespace

int main(int argc, char** argv) {
  fs::path media;
  if (int code = discTool::mediaFolder("sounddisc", argc, argv, media)) return code;
  host::settings().discDir = argv[1];
  DVDInit();
  eFS::setLocalCommonPath("media/");

  std::set<std::string> songs = {"empty", "sp_start", "menu"};
  if (fs::is_directory(media / "levels"))
    for (const fs::directory_entry& level : fs::directory_iterator(media / "levels")) {
      if (!fs::exists(level.path() / "misc.ini")) continue;
      theMiscINI.load(level.path().filename().string().c_str());
      for (int i = 1; i <= 10; ++i) {
        const char* name = theMiscINI.getProp(eString::printf("midi%i", i), "-");
        if (i == 2 || i == 10 || std::string(name) == "-") continue;  // the game plays its own there
        if (std::string(name).find_first_of("/\\") != std::string::npos || std::string(name) == "..") {
          std::fprintf(stderr, "sounddisc: %s: the song name '%s' (midi%i) is no file name\n",
                       (level.path() / "misc.ini").string().c_str(), name, i);
          return 1;
        }
        songs.insert(name);
      }
      theMiscINI.free();
    }
  std::set<std::string> samples;
  for (const eTranslationTableItem* item : eSoundDevice::transTbl.items)
    for (const eString& name : item->names)
      if (!name.isEmpty()) samples.insert(std::string(*name));
  for (std::string name : samples) {
    const bool landing = name.find("landing") != std::string::npos;
    const std::vector<int> pcm = tone(pitchOf(name), landing ? 0.2 : 0.1, 0.6, kRate, landing ? 0.06 : 0.03);
    for (char& c : name)
      if (c == '\\') c = '/';
    if (!discTool::write("sounddisc", media / "sound" / std::string(*addExt(name.c_str(), "dsp")), dspFile(pcm, kRate, false, envelopeOf(pcm, 512))))
      return 1;
  }

  for (const std::string& name : songs)
    if (!discTool::write("sounddisc", media / "music/wii" / (name + ".raw"), song(name))) return 1;
  std::printf("sounddisc: %zu samples, %zu songs\n", samples.size(), songs.size());
  return 0;
}
