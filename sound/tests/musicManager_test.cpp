#include <gtest/gtest.h>

#include <memory>

#include "engine/scene/eScene.h"
#include "foundation/eFSRaw.h"
#include "foundation/eMsg.h"
#include "foundation/natives/eEnumMsg.h"
#include "sound/tests/soundKit.h"

namespace {

struct MusicManagerTest : SoundTest {
  eMusicManager& m = theMusicManager;
  eMusicDriver& d = theMusicDriver;
  eScene* scene = nullptr;

  void SetUp() override {
    SoundTest::SetUp();
    scene = new eScene;
    scene->mkRef();
  }
  void TearDown() override {
    m.end(nullptr, nullptr);
    scene->unRef();
    SoundTest::TearDown();
  }
  // The level's settings, with a short song on the disc for every name.
  void level(const std::string& ini, std::initializer_list<const char*> songs = {}) {
    write("levels/test/misc.ini", ini);
    for (const char* name : {"empty", "sp_start", "menu"}) song(name);
    for (const char* name : songs) song(name);
    theMiscINI.load("test");
  }
  void song(const char* name) { write(std::string("music/wii/") + name + ".raw", std::vector<u8>(16384, 1)); }
  std::vector<std::string> songNames() {
    std::vector<std::string> names;
    for (const eSong* s : d.songs) names.emplace_back(*s->name);
    return names;
  }
  // A scene update of `step` frames: the manager's post-update follows it.
  void frame(float step = 1.0f) {
    scene->getPlayer().setDelta(step);
    m.postUpdate();
  }
  int send(const char* name, eRefCounter* param = nullptr) {
    eRefMsg msg(name, param);
    return eMusicManager::handler(&m, &msg);
  }
};

TEST_F(MusicManagerTest, TheLevelsMidiKeysNameTheSongs) {
  level("midi2 = forest\nmidi3 = \"cave\"\nmidi1Restartable = 1\nmidi3Vol = 0.5\nmidi11 = x\nsoundFont = \"f\"\n",
        {"cave"});
  m.begin(nullptr, nullptr);
  EXPECT_EQ(songNames(), (std::vector<std::string>{
                             "music/wii/empty.raw", "music/wii/sp_start.raw", "music/wii/cave.raw",
                             "music/wii/empty.raw", "music/wii/empty.raw", "music/wii/empty.raw",
                             "music/wii/empty.raw", "music/wii/empty.raw", "music/wii/empty.raw", "music/wii/menu.raw"}));
  EXPECT_TRUE(m.restartable[0]);
  EXPECT_FALSE(m.restartable[2]);
  for (const eMiscINI::Entry& e : theMiscINI.getEntries()) EXPECT_TRUE(e.used) << *e.key;
  EXPECT_EQ(mVol, 0.0f) << "effects silent until a fade-in";
  EXPECT_EQ(scene->postUpdates.find(&m), 0);
  EXPECT_EQ(scene->commitables.find(&m), 0);

  m.end(nullptr, nullptr);
  EXPECT_EQ(d.getNumSongs(), 0);
  EXPECT_EQ(scene->postUpdates.find(&m), -1);
  EXPECT_EQ(scene->commitables.find(&m), -1);
}

TEST_F(MusicManagerTest, SongsPlayByNumberAndPlayLastSwaps) {
  level("// no songs named\n");
  m.begin(nullptr, nullptr);
  m.play(3);
  m.play(3);
  EXPECT_EQ(m.previousSong, -1) << "the current song again: nothing";
  m.play(5);
  m.playLast();
  EXPECT_EQ(m.currentSong, 3);
  EXPECT_EQ(m.previousSong, 5);
  EXPECT_EQ(d.currentSong, 3);
  for (int bad : {-1, 10}) m.play(bad);
  EXPECT_EQ(m.currentSong, 3);
  m.stop();
  EXPECT_EQ(m.currentSong, -1);
  EXPECT_FALSE(d.isPlaying());
  m.playLast();
  EXPECT_EQ(m.currentSong, 3) << "the stopped song again";
}

TEST_F(MusicManagerTest, ANewSongRampsToItsTargetVolume) {
  level("// no songs named\n");
  m.begin(nullptr, nullptr);
  frame();
  EXPECT_EQ(d.volume, 0.0f) << "no song: silence";
  m.play(1);
  for (int i = 0; i < 14; ++i) frame();
  EXPECT_LT(d.volume, 1.0f);
  frame();
  EXPECT_FLOAT_EQ(d.volume, 1.0f) << "15 frames";
  EXPECT_EQ(send("setVolume", new eFloat(0.5f)), 1);
  frame();
  EXPECT_EQ(d.volume, 0.5f);
  send("setVolume", new eFloat(2.0f));
  frame(7.5f);
  EXPECT_FLOAT_EQ(d.volume, 1.0f);
  frame(30.0f);
  EXPECT_EQ(d.volume, 2.0f);
  EXPECT_TRUE(d.reading || d.getPlayPos() > 0) << "the post-update keeps the stream fed";
}

TEST_F(MusicManagerTest, MuteRemembersWhatWasOnAndTheFadeInTakesTwelveTicks) {
  level("// no songs named\n");
  m.begin(nullptr, nullptr);
  m.play(0);
  EXPECT_EQ(eFSRaw::musicLink().mute(), 0) << "the disc-error poll mutes through the manager";
  EXPECT_TRUE(eVirtualSound::isSoundSystemPaused());
  EXPECT_TRUE(d.paused);
  EXPECT_EQ(m.mute(), 3);
  m.turnOn(3);
  EXPECT_TRUE(eVirtualSound::isSoundSystemPaused()) << "turnOn(3) resumes neither";
  EXPECT_TRUE(d.paused);
  m.setMasterSFXVolume(0.5f);
  m.turnOn(0);
  EXPECT_FALSE(eVirtualSound::isSoundSystemPaused());
  EXPECT_FALSE(m.musicMuted);
  const float effects[] = {0, 0, 0.05f, 0.1f, 0.15f, 0.2f, 0.25f, 0.3f, 0.35f, 0.4f, 0.45f, 0.5f, 0.5f};
  for (int tick = 0; tick < 13; ++tick) {
    m.fadeInMuteVolume(1.0f);
    EXPECT_NEAR(mVol, effects[tick], 1e-6) << "tick " << tick + 1;
    EXPECT_NEAR(d.masterVolume, 2 * effects[tick], 1e-6) << "tick " << tick + 1;
  }
  m.onFocusLost();
  EXPECT_TRUE(d.paused);
  m.onFocusRestored();
  EXPECT_FALSE(d.paused);
  EXPECT_EQ(mVol, 0.0f) << "back through the fade-in";
}

TEST_F(MusicManagerTest, FocusComesBackOnlyWhileNothingIsFrozen) {
  const eMusicAppLink saved = musicAppLink();
  m.onFocusLost();
  setMusicAppLink({.freezeMask = [] { return 1u; }});
  m.onFocusRestored();
  EXPECT_TRUE(m.musicMuted);
  setMusicAppLink({.freezeMask = [] { return 0u; }});
  m.onFocusRestored();
  EXPECT_FALSE(m.musicMuted);
  setMusicAppLink(saved);
}

TEST_F(MusicManagerTest, RestartGoesBackToTheCheckpoint) {
  level("midi4Restartable = 1\n");
  m.begin(nullptr, nullptr);
  m.restart();
  EXPECT_EQ(m.currentSong, 0) << "before any commit: the first song";
  EXPECT_EQ(d.currentSong, 0);
  m.play(3);
  for (int i = 0; i < 6; ++i) frame();  // song 3 reads on
  scene->commit();
  m.play(5);
  m.restart();
  EXPECT_EQ(m.currentSong, 3);
  EXPECT_EQ(m.previousSong, 0);
  EXPECT_EQ(m.songVolume, 0.0f);
  EXPECT_EQ(d.getPlayPos(), 0) << "a restartable song starts from its beginning";
  EXPECT_EQ(m.fadeVolume, 0.0f);

  m.stop();
  m.commit();
  m.restart();
  EXPECT_EQ(m.currentSong, -1);
  EXPECT_EQ(d.currentSong, 0) << "song 0 plays at volume 0";
  frame();
  EXPECT_EQ(d.volume, 0.0f);
}

TEST_F(MusicManagerTest, WithMusicDisabledNothingMoves) {
  level("midi1 = a\nmidi1Vol = 0.5\nmidi3 = b\n");
  eRefMsg option("parseOption", new eString2("-nomusic"));
  EXPECT_EQ(eMusicManager::handler(nullptr, &option), 1);
  mVol = 0.75f;
  m.begin(nullptr, nullptr);
  EXPECT_EQ(d.getNumSongs(), 0);
  m.play(0);
  EXPECT_EQ(m.mute(), 0);
  m.turnOn(0);
  m.fadeInMuteVolume(5.0f);
  m.setMasterSFXVolume(0.1f);
  EXPECT_EQ(mVol, 0.75f) << "never changed";
  const auto& entries = theMiscINI.getEntries();
  EXPECT_TRUE(entries[0].used && entries[1].used);
  EXPECT_FALSE(entries[2].used) << "the keys are looked up while they run on from midi1";
  eRefMsg on("parseOption", new eString2("-music"));
  EXPECT_EQ(eMusicManager::handler(nullptr, &on), 1);
  EXPECT_FALSE(useNoMusic);
  eRefMsg noSound("parseOption", new eString2("-nosound"));
  EXPECT_EQ(eMusicManager::handler(nullptr, &noSound), 1);
  EXPECT_TRUE(useNoMusic);
  useNoMusic = false;
}

TEST_F(MusicManagerTest, ScriptsPlayStopAndRestartSongs) {
  level("// no songs named\n");
  m.begin(nullptr, nullptr);
  EXPECT_EQ(send("play", new eFloat(2.7f)), 1);
  EXPECT_EQ(m.currentSong, 2);
  EXPECT_EQ(send("playLast"), 1);
  EXPECT_EQ(m.currentSong, 2) << "no song before: nothing";
  send("stop");
  EXPECT_EQ(m.currentSong, -1);
  send("mute");
  EXPECT_TRUE(m.musicMuted);
  send("turnOn");
  EXPECT_FALSE(m.musicMuted);
  EXPECT_EQ(send("gadgetThing"), -1);

  std::unique_ptr<FeatureList> features(extractFeatures(&eMusicManager::_TypeInfo));
  EXPECT_EQ(features->length(), 7) << "its own features only";
  const Feature* restart = features->findFeature("restartSong", FK_NATIVE_FNCT);
  ASSERT_NE(restart, nullptr);
  EXPECT_EQ(_NativeMemberFncts[static_cast<int>(restart->data)].signature, 126u);
}

}  // namespace
