// The objectives panel: lines cut from the language table on enter, the
// team picture beside the second team by objective index.
#include <gtest/gtest.h>

#include <string>

#include "ui/menus/eMissionObjectives.h"
#include "ui/menus/tests/menusKit.h"

namespace {

struct MissionObjectivesTest : menusKit::MenusTest {};

// Whether the lines start the text of key and the text fits them.
bool linesOf(const eStringW (&lines)[eMissionObjectives::kLines], const char* key) {
  const std::u16string text(*theLang.convert(key));
  std::u16string joined;
  for (const eStringW& l : lines) {
    if (l.isEmpty()) continue;
    joined += std::u16string(*l);
  }
  std::u16string packed;
  for (char16_t c : text)
    if (c != u' ') packed += c;
  std::u16string packedJoined;
  for (char16_t c : joined)
    if (c != u' ') packedJoined += c;
  return !lines[0].isEmpty() && packed == packedJoined;
}

TEST_F(MissionObjectivesTest, LinesFollowTheIndexOnEnterOnly) {
  eMissionObjectives o;
  o.setParams(6, u"Arena");
  EXPECT_TRUE(o.secondTeam[0].isEmpty());  // nothing before enter
  o.enter();
  EXPECT_EQ(o.secondTeamPicture(), 2);
  EXPECT_TRUE(linesOf(o.secondTeam, "objective_mp7_morrens"));
  EXPECT_TRUE(o.secondTeam[eMissionObjectives::kLines - 1].isEmpty());  // a short text leaves lines empty
  EXPECT_TRUE(linesOf(o.firstTeam, "objective_mp7_velks"));

  o.setParams(5, u"Other");
  EXPECT_EQ(o.secondTeamPicture(), 1);
  EXPECT_TRUE(linesOf(o.secondTeam, "objective_mp7_morrens"));  // until the next enter
  o.enter();
  EXPECT_TRUE(linesOf(o.secondTeam, "objective_mp6_dranes"));

  o.setParams(10, u"Beyond");  // no objectives for this index
  o.enter();
  for (int i = 0; i < eMissionObjectives::kLines; ++i) EXPECT_TRUE(o.firstTeam[i].isEmpty()) << i;
  o.draw(nullptr, theFont, 1.0f);  // no pictures loaded: the texts only
}

TEST_F(MissionObjectivesTest, EveryObjectiveKeyIsInEveryLanguage) {
  for (const char* id : {"en", "de", "es", "fr", "it", "nl"}) {
    SCOPED_TRACE(id);
    menusKit::useLanguage(id);
    for (int i = 0; i < eMissionObjectives::kObjectives; ++i) {
      EXPECT_FALSE(theLang.convert(eMissionObjectives::kFirstTeamKeys[i]).isEmpty());
      EXPECT_FALSE(theLang.convert(eMissionObjectives::kSecondTeamKeys[i]).isEmpty());
    }
    for (const char* key : {"options", "sound_volume", "music_volume", "default_settings", "cancel", "apply",
                            "vibrations", "vibrations_on", "vibrations_off", "stereo_mode", "stereo", "mono",
                            "menu_cam_ctrl", "digital", "analog", "menu_cfg_do_you_want_to_save_settings"})
      EXPECT_FALSE(theLang.convert(key).isEmpty()) << key;
  }
  menusKit::useLanguage("en");
}

}  // namespace
