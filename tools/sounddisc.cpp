// sounddisc: adds the sound system's files to a test disc, made from
// generated tones.
//
//   sounddisc <disc folder>
//
// Under the disc's media path it writes every sample the surface translation
// table names (footsteps and landings on every surface), the menu's six
// samples (ui/menu/eMenu.h), the nick keyboard's hover sample and every sample the
// glTF sources name ("<disc>/sources/levels" and "actors": the looping samples
// of sound emitters and the samples of animations' sound keys) as
// "sound/....dsp", and for every level's settings ("levels/<level>/misc.ini", read with the
// game's own reader) the songs its "midi" keys name as "music/wii/<song>.raw",
// together with the songs every level has ("empty", "sp_start", "menu"), and
// the HUD timer's two samples, and the water rings' splash (ai/effects/eWaterCircles.h).
// The on-screen buttons' sound (ui/menu/eUIButton.h) too, and the
// multiplayer items' choice samples (game/multiplayer/ePowerUpManagerMP.h), and
// the count-down's three words (ai/presentation/eReadySteadyGo.h).
// A settings file the game would refuse stops the tool with the game's
// message, a source the asset builder would refuse with the builder's.
// The spoken lines of every language (the entries with an audio flag) as
// "voices_<audio language>\NNNN.dsp" (ai/presentation/eSpeaking.h), syllables of
// a voice with their lip-sync envelope at 60 entries a second.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "ai/effects/eWaterCircles.h"
#include "ai/presentation/eAskYesNo.h"
#include "ai/presentation/eReadySteadyGo.h"
#include "ai/presentation/eSpeaking.h"
#include "foundation/eFS.h"
#include "foundation/eLang.h"
#include "foundation/eMiscINI.h"
#include "fx/ambient/eRain.h"
#include "fx/effects/eElectricity.h"
#include "game/levels/arenaLevel.h"
#include "game/multiplayer/ePowerUpManagerMP.h"
#include "main/links.h"
#include "minigames/screen/eMiniTutorial.h"
#include "sdk/dvd/dvd.h"
#include "sdk/host/host.h"
#include "sound/eDspWriter.h"
#include "sound/eSoundDevice.h"
#include "tools/asset/gltfSource.h"
#include "tools/discTool.h"
#include "ui/menu/eMenu.h"
#include "ui/menu/eUIButton.h"
#include "ui/menus/eNickMenuGroup.h"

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

// A seamless loop of one second: a low chord whose loudness swells once.
std::vector<int> ambientLoop(const std::string& name) {
  unsigned h = 0;
  for (char c : name) h = h * 31 + static_cast<unsigned char>(c);
  const double root = 60.0 + 10.0 * double(h % 6);  // whole cycles a second
  std::vector<int> pcm(kRate);
  for (u32 i = 0; i < kRate; ++i) {
    const double t = double(i) / kRate, pi2 = 6.283185307179586;
    const double swell = 0.75 + 0.25 * std::cos(pi2 * t);
    pcm[i] = int(std::lround(32767.0 * 0.3 * swell * (0.6 * std::sin(pi2 * root * t) + 0.4 * std::sin(pi2 * 1.5 * root * t))));
  }
  return pcm;
}

// The samples the glTF sources under the disc name: looping (emitters) or not (keys).
void sourceSamples(const fs::path& disc, std::map<std::string, bool>& samples) {
  for (const char* kind : {"levels", "actors"}) {
    const fs::path folder = disc / "sources" / kind;
    if (!fs::is_directory(folder)) continue;
    for (const fs::directory_entry& f : fs::directory_iterator(folder)) {
      if (f.path().extension() != ".gltf") continue;
      const asset::Source s = asset::readGltf(f.path().string(), asset::Pictures::Skip);
      for (const asset::Emitter& e : s.emitters) samples[e.sample] = true;
      for (const asset::Animation& a : s.animations)
        for (const asset::SoundKey& k : a.sounds) samples.emplace(k.sample, false);
    }
  }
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

// The speeches of the languages on the disc: one sample per spoken entry in
// the language's audio folder (Dutch speaks English: its folder is written
// once), a syllable of 0.28 s per four letters, louder and softer in turn.
// The number written, or -1 when a file cannot be written.
int voiceSamples(const fs::path& media) {
  const fs::path folder = media / "localization";
  if (!fs::is_directory(folder)) return 0;
  std::set<std::string> written;
  for (const fs::directory_entry& language : fs::directory_iterator(folder)) {
    const std::string id = language.path().filename().string();
    if (!fs::exists(language.path() / ("lang_" + id + ".ini"))) continue;
    theLang.free();
    theLang.setLangID(eString(id.c_str()));
    theLang.load();
    for (const eLang::Entry& e : theLang.getEntries()) {
      if (e.audioFlag == 0) continue;
      std::string path = *addExt(*tagNameToWave(e.tag), "dsp");
      for (char& c : path)
        if (c == '\\') c = '/';
      if (!written.insert(path).second) continue;
      std::vector<int> pcm;
      const int syllables = std::max(1, e.text.length() / 4);
      for (int k = 0; k < syllables; ++k) {
        const std::vector<int> syllable = tone(180.0 + 40.0 * (k % 3), 0.28, k % 2 ? 0.25 : 0.7, kRate);
        pcm.insert(pcm.end(), syllable.begin(), syllable.end());
      }
      if (!discTool::write("sounddisc", media / "sound" / path, dspFile(pcm, kRate, false, envelopeOf(pcm, kRate / 60))))
        return -1;
    }
  }
  theLang.free();
  return static_cast<int>(written.size());
}

}  // namespace

int main(int argc, char** argv) {
  installLinks();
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
  // Sample names, each with whether it loops; a name the cache would take
  // for another (letter case, '/' for '\\') is one sample.
  std::map<std::string, bool> named;
  try {
    sourceSamples(argv[1], named);
  } catch (const asset::SourceError& e) {
    std::fprintf(stderr, "sounddisc: %s\n", e.what());
    return 1;
  }
  // The HUD timer's beep and its time-out.
  for (const char* name : {"menu\\timer\\timeout.wav", "menu\\timer\\timeoutFail.wav"}) named.emplace(name, false);
  for (const eTranslationTableItem* item : eSoundDevice::transTbl.items)
    for (const eString& name : item->names)
      if (!name.isEmpty()) named.emplace(std::string(*name), false);
  for (const char* name : eMenu::kSampleFiles) named.emplace(name, false);
  named.emplace(eNickMenuGroup::kHoverSample, false);
  named.emplace(eUIButton::kDefaultSound, false);
  // The rain's loop and the electric arc's.
  named.emplace(eRain::kSample, true);
  named.emplace(eElectricity::kSample, true);
  // The splash where something falls into water.
  named.emplace(eWaterCircles::kSplashSample, false);
  // The multiplayer items' choice samples: the fixed kinds and the duel's
  // glove pool (characters/zub/scripts/Duelist.def).
  for (int kind = 0; ePowerUpManagerMP::fixedItemName(kind); ++kind)
    named.emplace(*ePowerUpManagerMP::itemSample(eString(ePowerUpManagerMP::fixedItemName(kind))), false);
  named.emplace(*ePowerUpManagerMP::itemSample(eString(arena::kDuelWeapon)), false);
  // The mini-game screen's fanfares: a win and a loss, a right and a left part each.
  for (const char* name : eMiniTutorial::kResultSamples) named.emplace(name, false);
  // The count-down's three words and the yes/no question's scroll and accept.
  for (const char* name : eReadySteadyGo::kSampleFiles) named.emplace(name, false);
  for (const char* name : {eAskYesNo::kScrollSound, eAskYesNo::kAcceptSound}) named.emplace(name, false);
  std::map<std::string, std::pair<std::string, bool>> samples;  // by file name
  for (const auto& [name, looped] : named) {
    std::string file = *addExt(name.c_str(), "dsp");
    for (char& c : file) c = c == '\\' ? '/' : char(std::tolower(static_cast<unsigned char>(c)));
    auto [at, fresh] = samples.emplace(file, std::pair{name, looped});
    if (!fresh) at->second.second |= looped;
  }
  for (const auto& [file, sample] : samples) {
    const auto& [name, looped] = sample;
    const bool landing = name.find("landing") != std::string::npos;
    const std::vector<int> pcm =
        looped ? ambientLoop(name) : tone(pitchOf(name), landing ? 0.2 : 0.1, 0.6, kRate, landing ? 0.06 : 0.03);
    std::string path = *addExt(name.c_str(), "dsp");
    for (char& c : path)
      if (c == '\\') c = '/';
    if (!discTool::write("sounddisc", media / "sound" / path, dspFile(pcm, kRate, looped, envelopeOf(pcm, 512))))
      return 1;
  }

  for (const std::string& name : songs)
    if (!discTool::write("sounddisc", media / "music/wii" / (name + ".raw"), song(name))) return 1;
  const int voices = voiceSamples(media);
  if (voices < 0) return 1;
  std::printf("sounddisc: %zu samples, %zu songs, %d voices\n", samples.size(), songs.size(), voices);
  return 0;
}
