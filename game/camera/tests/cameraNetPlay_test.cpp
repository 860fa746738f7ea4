// A network session in one process: a server and two clients of its level
// joined over the scripted wire, each client playing the avatar of the other
// one's slot. Seen from each client in turn (its manager the machine's
// theNetMgr), sounds are heard at its avatar through its own camera, only its
// avatar's follow controller takes its camera, and its avatar's own sound
// plays only when the server's events replay it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/eMPGame.h"
#include "app/net/eNetMgr.h"
#include "foundation/eCRC.h"
#include "game/camera/eFollowCameraCtrl.h"
#include "game/camera/eGameCamera.h"
#include "game/camera/tests/cameraKit.h"
#include "script/runtime/Actor.h"
#include "script/runtime/eReplicator.h"
#include "script/runtime/tests/scriptKit.h"
#include "script/sound/eSnd.h"
#include "sound/eSoundDevice.h"
#include "sound/getPlayerAndObserver.h"
#include "testsupport/fakeNetDrv.h"

namespace {

// An emitter that counts what it is asked to play.
class CountingEmiter : public eSndEmiter {
 public:
  eSound* play(eSample*, float, float, float, eTransform*) override {
    ++plays;
    return nullptr;
  }
  int plays = 0;
};

struct CameraNetPlay : testing::Test {
  static constexpr int kPlayers = 3;
  cameraKit::ShakeDisc disc;
  FakeWire wire;
  eRef<Script> script;
  eRef<Actor> heroes[kPlayers];
  eRef<eGameCamera> cameras[kPlayers];
  eNetMgr server, clients[2];

  void SetUp() override {
    eSoundDevice::isNoSound = true;
    crcInit();
    theActors.empty();
    theMPGame.detachAllPlayers();
    theNetMgr = eNetMgr();
    scriptKit::ScriptBuilder b("Hero");
    b.state("Walk", b.root());
    script = b.script;
    const char* names[kPlayers] = {"$hero", "$hero-2", "$hero-3"};
    for (int i = 0; i < kPlayers; ++i) {
      heroes[i] = new Actor;
      heroes[i]->setName(names[i]);
      heroes[i]->setScript(script);
      theActors.add(heroes[i]);
      cameras[i] = new eGameCamera("$observer");
      cameras[i]->preRestart();
      theMPGame.attachPlayer(heroes[i], cameras[i]);
    }
    wire.install();
    server.setHostName("");
    ASSERT_EQ(server.start(true), 1);
    server.setLevelName("arena");
    server.postBegin();
    for (eNetMgr& c : clients) {
      wire.onIdle = [this] { server.handleConnections(); };
      c.setHostName("127.0.0.1");
      c._joinWaitMS = 200;
      ASSERT_EQ(c.start(true), 1);
      c.postBegin();
      wire.onIdle = nullptr;
    }
    // In step, slot 1 picks avatar 2 and slot 2 avatar 1, as their character
    // selections ask the server; it tells everyone.
    ticks(6);
    for (eNetMgr& c : clients) {
      c.clientSay("/m 1");
      ticks(3);
      c.clientSay(("/setAvatar " + std::to_string(3 - c.getClientIndex())).c_str());
      ticks(3);
    }
    ticks(3);
  }
  void ticks(int n) {
    for (int t = 0; t < n; ++t) {
      server.preUpdate(1.0f / 30);
      server.postUpdate(1.0f / 30);
      for (eNetMgr& c : clients) {
        c.preUpdate(1.0f / 30);
        c.postUpdate(1.0f / 30);
      }
    }
  }
  void TearDown() override {
    for (eNetMgr* m : {&clients[0], &clients[1], &server}) m->stop();
    theNetMgr = eNetMgr();
    theActors.empty();
    theMPGame.detachAllPlayers();
    theMPGame.setupSPGame();
    theMPGame.isServer = false;
    eSoundDevice::isNoSound = false;
  }
  // The client's manager becomes this machine's, with the view it starts with.
  void become(eNetMgr& client) {
    std::swap(theNetMgr, client);
    theMPGame.isServer = false;
    theMPGame.setActiveViewport(theNetMgr.getClientIndex());
  }
};

TEST_F(CameraNetPlay, SoundAndCameraFollowTheLocalAvatar) {
  std::vector<eRef<eFollowCameraCtrl>> follows;
  for (eRef<Actor>& hero : heroes) {
    eRef<eFollowCameraCtrl> f = new eFollowCameraCtrl;
    f->actor = hero;
    follows.push_back(f);
  }
  for (eNetMgr& client : clients) {
    become(client);
    const int slot = theNetMgr.getClientIndex(), avatar = 3 - slot;
    SCOPED_TRACE("slot " + std::to_string(slot));
    ASSERT_TRUE(slot == 1 || slot == 2);
    ASSERT_EQ(theNetMgr.getPlayerAvatar(slot), avatar);
    ASSERT_EQ(theNetMgr.getLocalPlayerActor(), heroes[avatar].get());

    eObserver* observer = nullptr;
    eTransform* listener = nullptr;
    getPlayerAndObserver(observer, listener);
    EXPECT_EQ(observer, cameras[slot].get()) << "the machine's own camera";
    EXPECT_EQ(listener, heroes[avatar].get()) << "the avatar it plays";

    // Only the avatar's controller offers itself, and to this slot's camera.
    for (eGameCamera* c : cameras) c->pendingFollowCtrl = nullptr;
    for (eRef<eFollowCameraCtrl>& f : follows) f->makeCurrent(false);
    for (int i = 0; i < kPlayers; ++i)
      EXPECT_EQ(cameras[i]->pendingFollowCtrl, i == slot ? static_cast<eCameraCtrl2*>(follows[avatar]) : nullptr)
          << "camera " << i;

    // The avatar's "play" waits for the server's replayed event; others play.
    std::vector<int> plays;
    for (int i = 0; i < kPlayers; ++i) {
      eRef<CountingEmiter> emiter = new CountingEmiter;
      eRef<eSnd> snd = new eSnd;
      snd->wave = "step.wav";
      snd->createOmniEmiter = true;
      snd->begin(heroes[i], nullptr);
      snd->emiter = emiter;
      eMsg play("play");
      EXPECT_EQ(eSnd::handler(snd, &play), 1);
      eRplBufferPlayer::_FromReplicator = true;
      EXPECT_EQ(eSnd::handler(snd, &play), 1);
      eRplBufferPlayer::_FromReplicator = false;
      plays.push_back(emiter->plays);
      snd->end(heroes[i], nullptr);
    }
    std::vector<int> expected(kPlayers, 2);
    expected[avatar] = 1;
    EXPECT_EQ(plays, expected);
    std::swap(theNetMgr, client);
  }
}

}  // namespace
