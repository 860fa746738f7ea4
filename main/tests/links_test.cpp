// The wiring: every folder's installer fills a slot the check requires, so a
// program that leaves any installer out stops with the slot named; a table is
// checked as soon as it is linked in, and a seam is never required.
#include "main/links.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/eLinkTable.h"

// A table of this program alone, filled where it is stored: one required
// slot, one seam.
struct eProbeLink {
  void (*fill)() = [] {};
  void (*extra)() = [] {};
};
namespace {
int probeFills = 0;
void fillProbe() { ++probeFills; }
eProbeLink installedProbeLink{.fill = fillProbe};
}  // namespace
const eProbeLink& probeLink() { return installedProbeLink; }
void setProbeLink(const eProbeLink& link) { installedProbeLink = link; }
E_LINK_TABLE(eProbeLink, probeLink, setProbeLink, E_SLOT(fill), E_SEAM(extra, "nothing in the program fills it"));

namespace {

// Every table back to its default, then every installer but the folder's
// (and the probe's own filling).
void installAllBut(const std::string& skipped) {
  for (const eLinkTable* table : eLinkTable::all()) table->reset();
  for (const eLinkInstaller& i : linkInstallers())
    if (i.folder != skipped) i.install();
  setProbeLink({.fill = fillProbe});
}

bool has(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

struct Links : testing::Test {
  ~Links() override { installAllBut(""); }
};

TEST_F(Links, LeavingOutAnyInstallerIsCaught) {
  for (const eLinkInstaller& i : linkInstallers()) {
    installAllBut(i.folder);
    EXPECT_FALSE(missingLinks().empty()) << i.folder << ": its installer fills no required slot";
  }
  installAllBut("");
  EXPECT_EQ(missingLinks(), std::vector<std::string>{});
}

// Slots the hand-kept list of old did not check, among them.
TEST_F(Links, TheCheckNamesTheSlotsOfTheInstallerLeftOut) {
  const struct {
    const char* folder;
    const char* slot;
  } kCases[] = {
      {"ui", "eLobbyDrawLink.drawVoteLine"},
      {"ui", "eItemSelectorTextLink.makeTextField"},
      {"fx", "eALBoxLink.rainType"},
      {"fx", "eCombineTexturesLink.depthlessType"},
      {"ai", "ePowerUpManagerMPLink.sphereBodyType"},
      {"ai", "eGameAppLink.groupManagerPreUpdate"},
      {"shell", "eMovieLink.playback"},
      {"game/hero", "eThrowerHeroLink.padType"},
      {"fx", "eEnginePackageLink.soundCtrlType"},
      {"fx", "eEnginePackageLink.registerGlobalGadgets"},
      {"ui", "eGamePackageLink.cursorType"},
      {"minigames", "eMenuPackageLink.nodeContainerType"},
  };
  for (const auto& c : kCases) {
    installAllBut(c.folder);
    EXPECT_TRUE(has(missingLinks(), c.slot)) << c.folder << " left out: " << c.slot << " not named";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(checkLinks()) << c.folder;
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find(std::string("link not installed: ") + c.slot + "\n"), std::string::npos) << printed;
  }
}

TEST_F(Links, ATableIsCheckedOnceLinkedInAndItsSeamsAreNot) {
  EXPECT_FALSE(has(missingLinks(), "eProbeLink.fill"));
  setProbeLink({});
  const std::vector<std::string> missing = missingLinks();
  EXPECT_TRUE(has(missing, "eProbeLink.fill"));
  EXPECT_FALSE(has(missing, "eProbeLink.extra")) << "a seam is not required";
}

}  // namespace
