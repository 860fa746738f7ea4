// Shared set-up of the rhythm games' tests: a disc in a temporary folder
// (appKit) and scores written there with the shared MIDI file writer.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/tests/appKit.h"
#include "minigames/rhythm/eMidi.h"
#include "minigames/rhythm/eSmfWriter.h"

namespace rhythmKit {

struct RhythmTest : appKit::AppTest {
  // The file on the disc under its game name ("music\x.mid" is written at
  // music/x.mid).
  void writeFile(const std::string& gameName, const std::vector<u8>& bytes) {
    std::string path = gameName;
    for (char& c : path)
      if (c == '\\') c = '/';
    writeDiscFile(path, bytes.data(), bytes.size());
  }
  void writeScore(const std::string& gameName, const eSmfWriter& w) { writeFile(gameName, w.bytes()); }
};

}  // namespace rhythmKit
