// Network play: the manager's lifecycle and player slots, the wire records,
// the frame and input packets between a server and a client manager over a
// scripted wire, the text commands, and the demo drivers.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/eMPGame.h"
#include "app/net/eNetDemo.h"
#include "app/net/eNetMgr.h"
#include "app/net/eReplicationClient.h"
#include "engine/render/eObserver.h"
#include "engine/scene/eScene.h"
#include "foundation/eCRC.h"
#include "foundation/tests/deathTest.h"
#include "sdk/host/host.h"
#include "sdk/host/udpNet.h"
#include "sdk/host/tests/tempdir.h"
#include "script/runtime/tests/scriptKit.h"
#include "testsupport/fakeNetDrv.h"

namespace {

std::vector<std::string> heard;  // "<actor> <message>" for the messages players get

int hear(eObject* o, eMsg* m) {
  heard.push_back(std::string(static_cast<Actor*>(o)->getName()) + " " + static_cast<const char*>(m->getName()));
  return 1;
}

// A socket of its own on a loopback address (host order), any port.
int socketOn(u32 addr) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(addr);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  return fd;
}

// A client's hello as the transport pads it, with nonce.
std::vector<u8> paddedHello(u8 nonce) {
  std::vector<u8> hello(host::UdpNet::kHelloSize, 0);
  std::memcpy(hello.data(), "BRNT\x01\0\0\0\0\0\0\x01", 12);
  hello[host::UdpNet::kHeader - 1] = nonce;
  return hello;
}

// A log that keeps every line.
struct Lines : eNetLog {
  std::vector<std::string> lines;
  void log(const char* t) override { lines.push_back(t); }
};

// Records connections as "+<id><name>" and disconnections as "-<id>".
struct Notes : eNetConnectNotify {
  std::vector<std::string> seen;
  int connection(int id, const char* name) override {
    seen.push_back("+" + std::to_string(id) + name);
    return 1;
  }
  void disconnection(int id) override { seen.push_back("-" + std::to_string(id)); }
};

// A replication client of fixed bytes.
struct Record : eReplicationClient {
  std::vector<u8> bytes{1, 2, 3};
  std::vector<u8> got;
  int packBytes(u8* out) override {
    std::copy(bytes.begin(), bytes.end(), out);
    return static_cast<int>(bytes.size());
  }
  bool unpackBytes(const u8* in, int n) override {
    got.assign(in, in + n);
    return true;
  }
  void dumpBytes(std::ostream&, const u8*, int) override {}
};

// A level of four player actors (two states each) and two more actors, each
// with a camera viewport for the players; the globals back at their start.
struct Net : ::testing::Test {
  eRef<Script> script;
  std::vector<eRef<Actor>> actors;
  eRef<eObserver> cameras[4] = {new eObserver, new eObserver, new eObserver, new eObserver};
  FakeWire wire;

  void SetUp() override {
    theMPGame.detachAllPlayers();
    theMPGame.setupSPGame();
    theMPGame.isServer = false;
    theNetMgr = eNetMgr();
    theActors.empty();
    heard.clear();
    crcInit();
    scriptKit::ScriptBuilder b("Mover");
    b.state("Walk", b.root());
    b.text("hello");
    script = b.script;
    for (int i = 0; i < 6; ++i) {
      eRef<Actor> a = new Actor;
      a->setName(eString(("a" + std::to_string(i)).c_str()));
      a->setScript(script);
      a->addListener(a, hear, nullptr, nullptr);
      theActors.add(a);
      actors.push_back(a);
    }
    wire.install();
  }
  void TearDown() override {
    theActors.empty();
    theMPGame.detachAllPlayers();
    theMPGame.setupSPGame();
    theMPGame.isServer = false;
    theNetMgr = eNetMgr();
  }
  void attachPlayers(int n) {
    theMPGame.detachAllPlayers();
    for (int i = 0; i < n; ++i) theMPGame.attachPlayer(actors[i], cameras[i]);
  }
  // m as a server of n players, its level begun.
  void startServer(eNetMgr& m, int n = 2, u8 firstClient = 1) {
    attachPlayers(n);
    m._firstClient = firstClient;
    m.setHostName("");
    ASSERT_EQ(m.start(true), 1);
    m.setLevelName("arena");
    m.postBegin();
  }
  // c joined to the server s.
  void join(eNetMgr& c, eNetMgr& s) {
    wire.onIdle = [&s] { s.handleConnections(); };
    c.setHostName("127.0.0.1");
    c._joinWaitMS = 200;
    ASSERT_EQ(c.start(true), 1);
    c.postBegin();
    wire.onIdle = nullptr;
  }
  // s serving, c joined and in step, playing avatar 1 (its slot record
  // reaches it reliably), with the history records own and mine.
  void playAvatar1(eNetMgr& s, eNetMgr& c, Record& own, Record& mine) {
    startServer(s);
    join(c, s);
    s._cl[1]._rplClient = &own;
    c._cl[1]._rplClient = &mine;
    auto tick = [&] {
      s.preUpdate(1.0f / 30);
      s.postUpdate(1.0f / 30);
      c.preUpdate(1.0f / 30);
      c.postUpdate(1.0f / 30);
    };
    for (int t = 0; t < 4; ++t) tick();
    ASSERT_TRUE(c.isClientInStep());
    s._hostInfo.players[1].model = 1;
    s._hostInfo.players[1].avatar = 1;
    s._cl[1]._dirty |= 1 << 1;
    for (int t = 0; t < 3; ++t) tick();
    ASSERT_EQ(c._localActor, actors[1].get());
  }
  FakeNetDrv* drv(eNetMgr& m) { return static_cast<FakeNetDrv*>(m._drv.get()); }
  // s serving n players on the host's UDP driver at a free port of the
  // loopback address, which is returned (the caller clears loopbackOnly).
  sockaddr_in hostOnLoopback(eNetMgr& s, int n) {
    host::UdpNet::loopbackOnly() = true;
    swapNetDrvFactory(createHostNetDrv);  // the fixture's wire puts its own back
    sockaddr_in server{};
    socklen_t len = sizeof server;
    const int probe = socketOn(0x7F000001);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&server), &len);
    ::close(probe);
    s._port = ntohs(server.sin_port);
    startServer(s, n);
    return server;
  }
};

using NetDeathTest = Net;

// ---- Wire records ----

TEST(NetRecords, JoinPacketBytes) {
  eJoinPkt j;
  j.version = 35;
  j.numClients = 2;
  j.numPlayers = 4;
  j.slot = 1;
  j.playersMask = 3;
  j.matchMode = 1;
  j.game = {5, 20, 1, 0, {}};
  j.game.setLevelName("arena");
  j.players[0].model = 7;
  j.players[0].color = 3;
  j.players[0].avatar = 255;
  j.players[0].setNick("Ann");
  u8 b[eJoinPkt::kSize];
  j.encode(b);
  const std::vector<u8> head(b, b + 16), slot0(b + 40, b + 52);
  EXPECT_EQ(head, (std::vector<u8>{35, 2, 4, 1, 3, 1, 0, 0, 0, 5, 0, 20, 0, 1, 0, 0}));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b + 16)), "arena");
  EXPECT_EQ(slot0, (std::vector<u8>{7, 3, 255, 0, 0, 'A', 0, 'n', 0, 'n', 0, 0}));
  eJoinPkt back;
  EXPECT_EQ(back.decode(b, sizeof b), nullptr);
  EXPECT_EQ(std::u16string(back.players[0].nick), u"Ann");

  const struct Bad {
    int at;
    u8 value;
    const char* why;
  } bad[] = {{2, 0, "player count"}, {2, 5, "player count"}, {3, 4, "slot"}, {42, 4, "avatar"}, {1, 9, "client count"}};
  for (const Bad& c : bad) {
    u8 x[eJoinPkt::kSize];
    std::memcpy(x, b, sizeof x);
    x[c.at] = c.value;
    eJoinPkt untouched;
    EXPECT_STREQ(untouched.decode(x, sizeof x), c.why) << c.at;
    EXPECT_EQ(untouched.version, 0) << "nothing written";
  }
  EXPECT_STREQ(back.decode(b, 167), "join packet length");
}

TEST(NetRecords, RotationFoldsTheSignAndBlendQuantizes) {
  s16 a[3], b[3];
  packRotation(a, eQuat(0.5f, -0.5f, 0.5f, 0.5f));
  packRotation(b, eQuat(-0.5f, 0.5f, -0.5f, -0.5f));
  EXPECT_EQ(std::vector<s16>(a, a + 3), std::vector<s16>(b, b + 3));
  EXPECT_EQ(a[0], 16383);
  eQuat q;
  unpackRotation(q, a);
  EXPECT_NEAR(q.w, 0.5f, 1e-4f);
  const struct {
    float v;
    u8 b;
    float back;
  } blends[] = {{-0.5f, 0, -1}, {0, 1, 0}, {0.4f, 1, 0}, {0.5f, 2, 0.5f}, {10, 21, 10}, {500, 255, 127}};
  for (const auto& c : blends) {
    EXPECT_EQ(quantizeBlend(c.v), c.b) << c.v;
    EXPECT_EQ(dequantizeBlend(c.b), c.back) << c.v;
  }
}

TEST(NetRecords, ActorRecordsCarryWhatChanged) {
  eActorState old;
  old.bits = 1 << 13;  // one animation state
  old.time[0] = 10;
  const struct Case {
    const char* what;
    void (*change)(eActorState&);
    float dt;
    u16 cmp;
    int length;  // bytes of the record
  } cases[] = {
      {"nothing, the clock ran by dt", [](eActorState& s) { s.time[0] = 12; }, 2, 0, 0},
      {"clock drift of 0.01", [](eActorState& s) { s.time[0] = 12.01f; }, 2, kCmpAnim, 4 + 1 + 4},
      {"bit word", [](eActorState& s) { s.bits |= eActorState::kFlag8; }, 0, kCmpBits, 4},
      {"thrower", [](eActorState& s) { s.thrower = 3; }, 0, kCmpThrower, 6},
      {"node references", [](eActorState& s) { s.nodeRefBits = 5; }, 0, kCmpNodeRefs, 8},
      {"position", [](eActorState& s) { s.pos.y = 1; }, 0, kCmpPos, 16},
      {"rotation", [](eActorState& s) { s.rot[2] = 9; }, 0, kCmpRot, 10},
      {"scale", [](eActorState& s) { s.scale = 2; }, 0, kCmpScale, 8},
      {"model", [](eActorState& s) { s.model = 4; }, 0, kCmpModel, 6},
      {"animation count", [](eActorState& s) { s.bits = 2 << 13; }, 0, kCmpBits | kCmpAnim, 4 + 2 + 8 + 1},
  };
  for (const Case& c : cases) {
    eActorState cur = old;
    c.change(cur);
    const u16 m = compare(old, cur, c.dt);
    EXPECT_EQ(m, c.cmp) << c.what;
    if (!m) continue;
    u8 buf[64];
    eNetWriter w(buf, sizeof buf);
    writeActorRecord(w, 7, m, cur);
    EXPECT_EQ(w.length(), c.length) << c.what;
    EXPECT_EQ(buf[0] | (buf[1] << 8), 7 | recordBitsOf(m)) << c.what << ": index word, low byte first";
    eNetReader r(buf, w.length());
    u16 word;
    eActorState back = old;
    ASSERT_TRUE(readActorRecord(r, word, back)) << c.what;
    EXPECT_EQ(compare(cur, back, 0), 0) << c.what << ": read back";
    eNetReader cut(buf, w.length() - 1);
    EXPECT_FALSE(readActorRecord(cut, word, back)) << c.what << ": cut short";
  }
}

// ---- Manager ----

TEST_F(Net, OfflineEveryAvatarIsPlayable) {
  attachPlayers(3);
  EXPECT_EQ(theNetMgr.start(true), 1) << "dormant";
  EXPECT_EQ(theNetMgr._drv, nullptr);
  theNetMgr.postBegin();
  EXPECT_EQ(theNetMgr._frames[0], nullptr);
  theNetMgr.preUpdate(1.0f / 30);
  EXPECT_EQ(theNetMgr._frameID, 0);
  theNetMgr.restart();
  EXPECT_EQ(theNetMgr._enabledAvatars, 7);
  EXPECT_EQ(heard, (std::vector<std::string>{"a0 enablePlayer", "a1 enablePlayer", "a2 enablePlayer"}));
  EXPECT_EQ(theNetMgr.convertAvatarToPlayer(0), 0) << "every slot starts at avatar 0";
  EXPECT_EQ(theNetMgr.convertAvatarToPlayer(1), -1);
}

TEST_F(Net, ServersHandOutSlotsAndRefuseAFifthClient) {
  eNetMgr dedicated;
  startServer(dedicated, 4, 0);
  EXPECT_EQ(dedicated._clientIndex, -1);
  EXPECT_EQ(dedicated._hostInfo.numClients, 0);
  EXPECT_EQ(dedicated.getCurrentReplicationClient(), nullptr);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(dedicated.connection(10 + i, "joe"), 1) << i;
  EXPECT_EQ(dedicated._hostInfo.playersMask, 15);
  testing::internal::CaptureStdout();
  EXPECT_EQ(dedicated.connection(20, "late"), 0);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("'Server is Full': rejecting connection."), std::string::npos);
  const auto& last = drv(dedicated)->sent.back();
  EXPECT_EQ(last.first, 20);
  EXPECT_EQ(last.second.frameID, -1);
  EXPECT_EQ(last.second.bytes.size(), 168u);
  EXPECT_EQ(last.second.bytes[3], 255) << "slot byte";
  // Refusals say so on the console once a second (60 frames), not once each.
  testing::internal::CaptureStdout();
  for (int i = 0; i < 100; ++i) EXPECT_EQ(dedicated.connection(30 + i, "flood"), 0);
  dedicated._frameID += 60;
  EXPECT_EQ(dedicated.connection(200, "later"), 0);
  const std::string refusals = testing::internal::GetCapturedStdout();
  EXPECT_EQ(refusals, "'Server is Full': rejecting connection. (100 more since the last line)\n");
  dedicated.disconnection(12);
  EXPECT_EQ(dedicated._hostInfo.playersMask, 11);
  EXPECT_EQ(dedicated._cl[2]._netID, 0);
  EXPECT_EQ(dedicated._hostInfo.players[2].model, 255);
  dedicated.stop();
}

// A client that finds the server full prints the server's information, then
// the refusal, and leaves; the refusal publishes nothing new about the server.
TEST_F(Net, AFullServersClientPrintsItsInformationThenTheRefusal) {
  eNetMgr s, c, late;
  startServer(s);
  join(c, s);  // the second and last slot
  drv(s)->serverInfo.clear();
  wire.onIdle = [&s] { s.handleConnections(); };
  late.setHostName("127.0.0.1");
  late._joinWaitMS = 200;
  testing::internal::CaptureStdout();
  EXPECT_EQ(late.start(true), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  wire.onIdle = nullptr;
  const size_t info = out.find("_hostInfo recv'd: level: arena, #P = 2 / 2, slot = 255");
  ASSERT_NE(info, std::string::npos) << out;
  EXPECT_NE(out.find("player#3: "), std::string::npos) << out;
  EXPECT_GT(out.find("Server is Full."), info) << out;
  EXPECT_FALSE(late._enabled);
  EXPECT_TRUE(drv(s)->serverInfo.empty()) << "the refusal sent no server information";
  s.stop();
  c.stop();
}

// The actor tables and the level checksum are made when the level begins;
// a restart keeps them, even when actors came after the begin.
TEST_F(Net, ARestartKeepsTheTablesAndChecksumOfTheBegin) {
  eNetMgr s;
  startServer(s);
  const u32 crc = s._levelCRC;
  eRef<Actor> late = new Actor;
  theActors.add(late);
  s.restart();
  EXPECT_EQ(s._levelCRC, crc);
  EXPECT_EQ(s._clActorInfos.size(), actors.size());
  EXPECT_EQ(s._baseFrame->states.size(), actors.size());
  s.stop();
}

TEST_F(Net, AClientJoinsAndGetsInStep) {
  eNetMgr s, c;
  startServer(s);
  join(c, s);
  EXPECT_EQ(c._clientIndex, 1);
  EXPECT_EQ(std::string(c._game.levelName), "arena");
  EXPECT_EQ(s._cl[1]._netID, 2);
  EXPECT_EQ(c._levelCRC, s._levelCRC);
  // A few ticks each way.
  for (int t = 0; t < 6; ++t) {
    s.preUpdate(1.0f / 30);
    s.postUpdate(1.0f / 30);
    c.preUpdate(1.0f / 30);
    c.postUpdate(1.0f / 30);
  }
  EXPECT_FALSE(c._waitFirstFrame);
  EXPECT_GT(c._sv._frameAck, c._restartFrameID);
  EXPECT_TRUE(c.isClientInStep());
  EXPECT_GE(s._cl[1]._frameAck, 0);

  // A chat line goes round through the server; the server's moving actor
  // reaches the client. Both machines share the actors here, so the client's
  // copy is moved away after each server frame.
  Lines serverLog, clientLog;
  s.setNetLog(&serverLog);
  c.setNetLog(&clientLog);
  c.clientSay("hi");
  for (int t = 0; t < 6; ++t) {
    actors[4]->setPos({float(t), 0, 0});
    s.preUpdate(1.0f / 30);
    s.postUpdate(1.0f / 30);
    actors[4]->setPos({-1, -1, -1});
    c.preUpdate(1.0f / 30);
    c.postUpdate(1.0f / 30);
  }
  EXPECT_EQ(serverLog.lines, (std::vector<std::string>{"/cmd:1:hi"}));
  EXPECT_EQ(clientLog.lines, (std::vector<std::string>{"/cmd:1:hi"}));
  EXPECT_GT(actors[4]->getLocalSRP().position.x, 0.0f) << "the server's state applied";
  s.stop();
  c.stop();
}

TEST_F(Net, EightQueuedMovesEmptyThePredictionRing) {
  eNetMgr s, c;
  Record own, mine;
  playAvatar1(s, c, own, mine);
  if (HasFatalFailure()) return;
  for (const int queued : {3, 8}) {
    SCOPED_TRACE(queued);
    c._prediction.clear();
    for (int i = 0; i < queued; ++i) c._prediction.push(eClInput(), c._netTime + i, 1);
    mine.got.clear();
    s.preUpdate(1.0f / 30);
    s.postUpdate(1.0f / 30);
    c.recvPacketFromServer(1);
    EXPECT_EQ(mine.got, own.bytes) << "the own record reached the avatar's client";
    EXPECT_EQ(c._prediction.length(), queued < 8 ? queued : 0);
    EXPECT_FALSE(_IsReplay);
  }
  // The replayed moves above are default inputs: each one turns the camera.
  const eObserver* cam = theMPGame.getObserver(c._clientIndex);
  ASSERT_NE(cam, nullptr);
  c.applyClInput(eClInput(), c._clientIndex, 0);
  EXPECT_TRUE(std::isfinite(cam->pitch) && std::isfinite(cam->yaw)) << "a default input leaves the camera a view";
  s.stop();
  c.stop();
}

// A client in step walks its own avatar's script to the server's state as a
// shift would (its default child entered too), and after its tick its camera
// has followed and the players' previous transforms are the present ones.
TEST_F(Net, AClientsOwnAvatarEntersTheServersStateAndItsViewFollows) {
  scriptKit::ScriptBuilder b("Mover");
  State* walk = b.state("Walk", b.root());
  State* step = b.state("Step", walk, kModDefault);
  b.text("hello");
  actors[1]->setScript(b.script);
  shiftActorToState(actors[1], 0);
  eRef<eScene> scene = new eScene;
  scene->setAsCurrent();
  eNetMgr s, c;
  Record own, mine;
  playAvatar1(s, c, own, mine);
  if (HasFatalFailure()) return;

  // The server's avatar is in Walk; the client's copy (the same actor here)
  // is back at the root when the frame arrives.
  shiftActorToState(actors[1], walk->index);
  s.preUpdate(1.0f / 30);
  s.postUpdate(1.0f / 30);
  s.preUpdate(1.0f / 30);  // sends the frame built with Walk
  shiftActorToState(actors[1], 0);
  c._prediction.clear();
  c._prediction.push(eClInput(), c._netTime, 1);
  c.recvPacketFromServer(1);
  EXPECT_EQ(getActorState(actors[1]), step) << "entered, down to the default child";

  theMPGame.setActiveViewport(c._clientIndex);
  eObserver* camera = theMPGame.getObserver(c._clientIndex);
  camera->setPos({5, 6, 7});
  const eSRP moved(eQuat::identityQuat, ePoint3(9, 0, 0), 1.0f);
  actors[0]->setWorldSRP(moved);
  c.postUpdate(1.0f / 30);
  EXPECT_EQ(camera->getWorldSRP().position, ePoint3(5, 6, 7)) << "the local camera updated";
  EXPECT_EQ(actors[0]->getPrevWorldSRP(), moved);
  s.stop();
  c.stop();
}

// A replayed move runs the client's own avatar in the scene's frame.
TEST_F(Net, AReplayedMoveUpdatesTheAvatarUnderTheScenesTransform) {
  eRef<eScene> scene = new eScene;
  scene->setAsCurrent();
  eNetMgr s, c;
  Record own, mine;
  playAvatar1(s, c, own, mine);
  if (HasFatalFailure()) return;
  scene->setWorldSRP(eSRP(eQuat::identityQuat, ePoint3(100, 0, 0), 1.0f));
  actors[1]->setFlags(ePivot::kSRPInheritance, true);
  c._prediction.clear();
  c._prediction.push(eClInput(), c._netTime, 1);
  s.preUpdate(1.0f / 30);
  s.postUpdate(1.0f / 30);
  c.recvPacketFromServer(1);
  EXPECT_FLOAT_EQ(actors[1]->getWorldSRP().position.x, actors[1]->getLocalSRP().position.x + 100);
  s.stop();
  c.stop();
}

// A client plays its own avatar from the record it read: in step the avatar
// takes the server's state and the scene's clock (its level's animations
// too) the server's time; while a restart counts down, the frame's contents
// are skipped, the own record with them, and both keep the client's own.
TEST_F(Net, TheOwnRecordIsPlayedOnlyFromAFrameThatWasRead) {
  eRef<eScene> scene = new eScene;
  scene->setAsCurrent();
  eNetMgr s, c;
  Record own, mine;
  playAvatar1(s, c, own, mine);
  if (HasFatalFailure()) return;
  eAnimate& clock = scene->getPlayer();
  const struct {
    bool countingDown;
    float x, time;
  } cases[] = {{false, 40, 12.5f}, {true, 7, 3}};
  for (const auto& k : cases) {
    clock.setTime(12.5f);
    actors[1]->setPos({40, 0, 0});         // the server's avatar
    s._restartFrameID = s._frameID + 10;  // its frames carry the checksum
    s.preUpdate(1.0f / 30);
    s.postUpdate(1.0f / 30);
    s.preUpdate(1.0f / 30);
    clock.setTime(3);
    actors[1]->setPos({7, 0, 0});  // the client's copy
    c._pendingRestartTimer = k.countingDown ? 0.0f : -1.0f;
    c._prediction.clear();
    c.recvPacketFromServer(1);
    EXPECT_EQ(actors[1]->getLocalSRP().position.x, k.x) << k.countingDown;
    EXPECT_EQ(clock.activeState(0).time, k.time) << k.countingDown;
    EXPECT_EQ(clock.outerTime, k.time) << k.countingDown;
  }
  s.stop();
  c.stop();
}

// A packet shorter than a header: the client stops reading for this tick
// (the frame behind it waits for the next), the server drops it before it
// looks for the sender.
TEST_F(Net, AShortPacketIsDroppedBeforeAnythingElse) {
  eNetMgr s, c;
  startServer(s);
  join(c, s);
  if (HasFatalFailure()) return;
  drv(c)->inbox.clear();
  drv(c)->inject(FakeWire::kServerID, 0, std::vector<u8>(10, 0));
  drv(c)->inject(FakeWire::kServerID, 0, std::vector<u8>(40, 0));
  c.recvPacketFromServer(1);
  EXPECT_EQ(drv(c)->inbox.size(), 1u);
  c.recvPacketFromServer(1);
  EXPECT_TRUE(drv(c)->inbox.empty());

  testing::internal::CaptureStdout();
  s.receiveClientPacket(99, 0, std::vector<u8>(10, 0).data(), 10);
  EXPECT_EQ(testing::internal::GetCapturedStdout().find("unknown client"), std::string::npos);
  s.stop();
  c.stop();
}

TEST_F(Net, FirstPacketAfterRestartCarriesTheParkedAvatars) {
  eNetMgr s, c;
  startServer(s);
  join(c, s);
  s.restart();
  actors[0]->setPos({1, 2, 3});
  s.preUpdate(1.0f / 30);
  s.postUpdate(1.0f / 30);
  s._cl[1]._remoteFrameID = 0;
  s._cl[1]._sendTime = 1;
  u8 buf[E_NET_MAX_PACKET];
  u8 netData[128] = {};
  const int n = s.buildPacketToClient(buf, s._cl[1], 1, s._frames[s._frameID % 64].get(), netData, 1);
  ASSERT_GE(n, 24);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 4), "frm!");
  const u16 flags = getBE16(buf + 20);
  EXPECT_TRUE(flags & 0x4000) << "level checksum until a frame after the restart is acknowledged";
  EXPECT_EQ(getBE32(buf + 24), s._levelCRC);
  // Every player avatar differs from the parked base: a record with its position.
  eNetReader r(buf + 28, n - 28);
  if (flags & 0x8000) {
    const u16 items = r.u16le();
    for (int i = 0; i < 4; ++i)
      if (items & (1 << i)) r.take(32);
  }
  if (flags & 0x400) r.take(1);
  if (flags & 0x1000) {
    const u8 mask = r.u8v();
    for (int i = 0; i < 4; ++i)
      if (mask & (1 << i)) r.take(1);
  }
  std::vector<int> withPos;
  for (int k = 0; k < (flags & 0x3FF); ++k) {
    u16 word;
    eActorState st;
    ASSERT_TRUE(readActorRecord(r, word, st));
    if (word & kRecPos) withPos.push_back(word & kRecIndexMask);
  }
  EXPECT_EQ(withPos, (std::vector<int>{0, 1}));
  // A client restart parks the avatars until the server's state arrives.
  c.restart();
  EXPECT_EQ(actors[1]->getLocalSRP().position, ePoint3(1000000, 1000000, 1000000));
  s.stop();
  c.stop();
}

TEST_F(Net, ReliableTextIsResentAheadOfNewerText) {
  eClInfo cl;
  cl._netID = 5;
  ASSERT_TRUE(cl.say("one"));
  cl._dirty = eBaseNetInfo::kText;
  cl.beginFlight(3);  // the block goes out with frame 3
  ASSERT_TRUE(cl.say("two"));
  cl.confirm(2, 1);
  EXPECT_EQ(cl._inFlight, eBaseNetInfo::kText) << "an older acknowledgement says nothing";
  cl.confirm(3, 0);  // the toggle did not flip: lost
  EXPECT_EQ(cl._inFlight, 0);
  EXPECT_EQ(cl._dirty, eBaseNetInfo::kText);
  EXPECT_EQ(std::string(cl._pendingText, cl._pendingTextLen), "one\x01two");
  EXPECT_EQ(cl._sentTextLen, 0);

  // The 256-byte bound counts text in flight and pending with their separators.
  eBaseNetInfo p;
  const std::string a(100, 'a'), b(100, 'b');
  ASSERT_TRUE(p.say(a.c_str()));
  p.beginFlight(0);
  ASSERT_TRUE(p.say(b.c_str()));
  testing::internal::CaptureStdout();
  EXPECT_FALSE(p.say(std::string(53, 'c').c_str())) << "53 + 2 + 101 + 101: one byte too many";
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Text buffer overrun: "), std::string::npos);
  EXPECT_TRUE(p.say(std::string(52, 'c').c_str())) << "exactly 256";
}

TEST_F(Net, ColoursAvoidTakenOnesAndLevelChecksumsSeeStrings) {
  attachPlayers(3);
  eNetMgr& m = theNetMgr;
  for (int i = 0; i < 3; ++i) {
    m._hostInfo.players[i].model = 1;
    m._hostInfo.players[i].setNick("twin");
  }
  m.updatePlayerColor(0);
  m.updatePlayerColor(1);
  m.updatePlayerColor(2);
  const int c0 = m._hostInfo.players[0].color;
  EXPECT_EQ(m._hostInfo.players[1].color, (c0 + 1) % 7);
  EXPECT_EQ(m._hostInfo.players[2].color, (c0 + 2) % 7);

  const u32 before = m.computeLevelCRC();
  EXPECT_EQ(m.computeLevelCRC(), before);
  script->addString(eString("one more"));
  EXPECT_NE(m.computeLevelCRC(), before);
}

TEST_F(Net, PublicNetDataTravelsAsChangedBuffers) {
  eNetMgr& m = theNetMgr;
  u8 a[4] = {1, 2, 3, 4}, b[2] = {5, 6};
  m.attachPublicNetData(nullptr, a, 4);
  m.attachPublicNetData(nullptr, b, 2);
  m.attachPublicNetData(nullptr, a, 4);
  EXPECT_EQ(m._numNetData, 2);
  u8 cur[6], acked[6] = {1, 2, 3, 4, 0, 0};
  m.collectNetData(cur);
  u8 out[32];
  eNetWriter w(out, sizeof out);
  m.putNetData(w, acked, cur, "sv");
  EXPECT_EQ(std::vector<u8>(out, out + w.length()), (std::vector<u8>{1, 1, 5, 6}));
  EXPECT_EQ(m.checkNetData(out, w.length()), 4);
  out[1] = 2;
  EXPECT_EQ(m.checkNetData(out, w.length()), -1) << "buffer index out of range";
  out[1] = 1;
  EXPECT_EQ(m.checkNetData(out, 3), -1) << "cut short";
  b[0] = b[1] = 0;
  m.unpackNetData(out);
  EXPECT_EQ(b[1], 6);
}

TEST_F(NetDeathTest, LocalLimitsAreFatal) {
  static u8 bufs[18][8];
  EXPECT_DEATH(
      {
        consoleToStderr();
        for (auto& b : bufs) theNetMgr.attachPublicNetData(nullptr, b, 1);
      },
      "Too many publicNetData buffers attached. E_MAX_NET_DATA_BUFS=17.");
  EXPECT_DEATH(
      {
        consoleToStderr();
        static u8 big[130];
        theNetMgr.attachPublicNetData(nullptr, big, 130);
      },
      "Too many publicNetData bytes attached \\(130 B\\). E_MAX_NET_DATA_SIZE=128.");
  EXPECT_DEATH(
      {
        consoleToStderr();
        u8 b[8];
        eNetWriter w(b, sizeof b);
        writeActorRecord(w, 0, kCmpPos, eActorState());
      },
      "sv: pkt/as buffer overrun.");
}

// ---- Bad packets ----

TEST_F(Net, BadPacketsAreRefusedBeforeAnythingChanges) {
  eNetMgr s, c;
  startServer(s);
  join(c, s);
  // A good input packet to start from.
  c._sv._frameAck = -1;
  u8 good[E_NET_MAX_PACKET];
  const int n = c.buildPacketToServer(good);
  ASSERT_EQ(n, 24 + 32) << "the own player record rides while nothing was acknowledged";
  EXPECT_EQ(std::vector<u8>(good, good + 12), (std::vector<u8>{0xFF, 0xFF, 0xFF, 0xFF, 0x2, 0, 0, 0, 0, 0, 0, 0}))
      << "acknowledgement -1, flags, reserved, buttons, stick, weapon";
  EXPECT_EQ(std::vector<u8>(good + 12, good + 24), (std::vector<u8>{0, 0, 0, 0, 0x3F, 0x80, 0, 0, 0, 0, 0, 0}))
      << "the camera's view direction (0, 1, 0)";
  EXPECT_EQ(std::vector<u8>(good + 24, good + 40),
            (std::vector<u8>{0, 0, 255, 0, 0, 'p', 0, 'l', 0, 'a', 0, 'y', 0, 'e', 0, 'r'}))
      << "the local player: model 0, no avatar, \"player\"";
  const struct Case {
    const char* what;
    int from;
    std::vector<u8> (*make)(const u8* good, int n);
    const char* reason;
  } cases[] = {
      {"truncated header", 2, [](const u8* g, int) { return std::vector<u8>(g, g + 20); }, "length"},
      {"wrong sender", 9, [](const u8* g, int n) { return std::vector<u8>(g, g + n); }, "unknown sender"},
      {"player record cut", 2, [](const u8* g, int n) { return std::vector<u8>(g, g + n - 1); }, "truncated"},
      {"avatar out of range", 2,
       [](const u8* g, int n) {
         std::vector<u8> v(g, g + n);
         v[24 + 2] = 4;
         return v;
       },
       "avatar"},
      {"text block longer than the packet", 2,
       [](const u8* g, int n) {
         std::vector<u8> v(g, g + n);
         v[4] |= 0x4;
         v.push_back(200);
         return v;
       },
       "truncated"},
      {"view direction not a number", 2,
       [](const u8* g, int n) {
         std::vector<u8> v(g, g + n);
         putBE32(v.data() + 12, 0x7FC00000);
         return v;
       },
       "view direction"},
      {"acknowledges a frame not sent", 2,
       [](const u8* g, int n) {
         std::vector<u8> v(g, g + n);
         putBE32(v.data(), 5000);
         return v;
       },
       "sv: ack problem"},
      {"acknowledges a frame far below -1", 2,
       [](const u8* g, int n) {
         std::vector<u8> v(g, g + n);
         putBE32(v.data(), 0x80000000u);
         return v;
       },
       "sv: ack problem"},
  };
  for (const Case& k : cases) {
    const std::vector<u8> p = k.make(good, n);
    const eNetPlayerInfo before = s._hostInfo.players[1];
    testing::internal::CaptureStdout();
    EXPECT_FALSE(s.receiveClientPacket(k.from, 1, p.data(), static_cast<int>(p.size()))) << k.what;
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(std::string("net: refused packet from ") + std::to_string(k.from) + ": " + k.reason),
              std::string::npos)
        << k.what << ": " << out;
    EXPECT_EQ(std::memcmp(&before, &s._hostInfo.players[1], sizeof before), 0) << k.what;
    EXPECT_EQ(s._cl[1]._remoteFrameID, -1) << k.what;
  }
  EXPECT_TRUE(s.receiveClientPacket(2, 0, good, n));
  EXPECT_EQ(s._cl[1]._remoteFrameID, 0);

  // Frame packets on the client.
  s.preUpdate(1.0f / 30);
  s.postUpdate(1.0f / 30);
  actors[4]->setPos({9, 9, 9});
  s.postUpdate(1.0f / 30);
  u8 frame[E_NET_MAX_PACKET];
  u8 netData[128] = {};
  s._cl[1]._sendTime = 1;
  const int fn = s.buildPacketToClient(frame, s._cl[1], 1, s._frames[s._frameID % 64].get(), netData, 1);
  const u16 flags = getBE16(frame + 20);
  ASSERT_GT(flags & 0x3FF, 0);
  // Offset of the first actor record.
  int at = 24 + ((flags & 0x4000) ? 4 : 0);
  if (flags & 0x8000) {
    const u16 items = static_cast<u16>(frame[at] | frame[at + 1] << 8);
    at += 2;
    for (int i = 0; i < 4; ++i)
      if (items & (1 << i)) at += 32;
  }
  if (flags & 0x400) at += 1;
  const int rec = at;
  const struct FrameCase {
    const char* what;
    void (*edit)(std::vector<u8>& v, int rec);
    const char* reason;
  } frameCases[] = {
      {"actor index", [](std::vector<u8>& v, int r) { v[r] = static_cast<u8>((v[r] & 0x00) | 100); }, "actor index"},
      {"state index", [](std::vector<u8>& v, int r) { v[r + 2] |= 0x1; v[r + 3] |= 0xF8; }, "state index"},
      {"animation count", [](std::vector<u8>& v, int r) { v[r + 2] |= 0xE0; }, "animation count"},
      {"replication frame cut", [](std::vector<u8>& v, int) { v.erase(v.end() - 3, v.end()); }, "replication frame"},
      {"actor record cut", [](std::vector<u8>& v, int r) { v.resize(r + 5); }, "truncated"},
      {"oversized", [](std::vector<u8>& v, int) { v.resize(E_NET_MAX_PACKET + 1); }, "length"},
      {"acknowledgement far below -1", [](std::vector<u8>& v, int) { putBE32(v.data() + 4, 0x80000000u); }, "ack"},
  };
  for (const FrameCase& k : frameCases) {
    std::vector<u8> v(frame, frame + fn);
    k.edit(v, rec);
    const ePoint3 before = actors[4]->getLocalSRP().position;
    const int ack = c._sv._frameAck;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(c.receiveServerPacket(s._frameID, v.data(), static_cast<int>(v.size()), 1)) << k.what;
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(std::string("net: refused packet from 1: ") + k.reason), std::string::npos) << k.what << out;
    EXPECT_EQ(c._sv._frameAck, ack) << k.what;
    EXPECT_EQ(actors[4]->getLocalSRP().position, before) << k.what;
  }
  EXPECT_TRUE(c.receiveServerPacket(s._frameID, frame, fn, 1));
  s.stop();
  c.stop();
}

// ---- The frame packet decoder ----

// A frame packet spelled field by field, every optional block present: the
// level checksum, slots 0 and 1 with a text and a net data block, the
// players mask, a weapon, the own actor, two actor records and one
// replication frame. Each knob puts one field out of range.
struct FrameSpec {
  u32 ack = 5;
  u8 avatar1 = 1;
  int textLength = -1;  // -1: the text's own
  u8 netIndex = 0;
  u8 weaponMask = 0x2;
  eActorState own;
  struct Record {
    int index;
    u16 cmp;
    eActorState s;
  };
  std::vector<Record> records;
  int rplLength = 4;  // the replication frame's length word (its 2 bytes included)
  std::vector<u8> bytes() const {
    std::vector<u8> out(E_NET_MAX_PACKET);
    eNetWriter w(out.data(), E_NET_MAX_PACKET);
    w.bytes("frm!", 4, "");
    w.u32be(ack, "");
    w.u32be(1, "");
    w.u32be(2, "");
    w.f32(12.5f, "");
    w.u16be(static_cast<u16>(0x4000 | 0x8000 | 0x400 | 0x1000 | 0x800 | records.size()), "");
    w.u16be(0, "");
    w.u32be(0xC0DE, "");
    w.u16le(0x3 | eBaseNetInfo::kText | eBaseNetInfo::kNetData, "");
    for (u8 avatar : {u8(0), avatar1}) {
      eNetPlayerInfo p;
      p.avatar = avatar;
      p.setNick("p");
      p.encode(w.reserve(eNetPlayerInfo::kSize, ""));
    }
    const std::string text = "/n x";
    w.u8v(static_cast<u8>(textLength < 0 ? text.size() : textLength), "");
    w.bytes(text.data(), static_cast<int>(text.size()), "");
    w.u8v(1, "");  // one net data buffer of 4 bytes
    w.u8v(netIndex, "");
    w.u32be(0x01020304, "");
    w.u8v(0x5, "");  // the players mask
    w.u8v(weaponMask, "");
    for (int s = 0; s < 4; ++s)
      if (weaponMask & (1 << s)) w.u8v(static_cast<u8>(7 + s), "");
    w.f32(1.0f, "");
    own.encode(w.reserve(eActorState::kSize, ""));
    w.u8v(3, "");
    w.bytes("abc", 3, "");
    for (const Record& r : records) writeActorRecord(w, r.index, r.cmp, r.s);
    w.u8v(1, "");
    w.u16be(static_cast<u16>(rplLength), "");
    w.u16be(0x0909, "");
    out.resize(w.length());
    return out;
  }
};

TEST_F(Net, FramePacketsDecodeWholeOrNotAtAll) {
  attachPlayers(2);
  eNetMgr c;
  c._enabled = true;
  c.postBegin();
  u8 shared[4] = {};
  c.attachPublicNetData(nullptr, shared, 4);
  c._sv._netID = 1;
  c._clientIndex = 1;
  c._localActor = actors[1];
  c._frameID = 10;
  c._lastPktRemoteFrameID = 3;
  constexpr int kFrame = 7;
  FrameSpec good;
  eActorState at;
  at.pos = {1, 2, 3};
  good.records = {{2, kCmpPos, at}, {4, kCmpPos | kCmpThrower, at}};

  // A whole packet: every field read, nothing of the session changed.
  const std::vector<u8> g = good.bytes();
  eFramePkt f;
  ASSERT_EQ(c.decodeServerPacket(kFrame, g.data(), static_cast<int>(g.size()), f), nullptr);
  EXPECT_EQ(f.ack, 5);
  EXPECT_EQ(f.startUS, (u64{1} << 32) | 2);
  EXPECT_EQ(f.time, 12.5f);
  EXPECT_EQ(f.crc, 0xC0DEu);
  EXPECT_EQ(f.slots[1].avatar, 1);
  ASSERT_NE(f.text, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.text + 1), f.text[0]), "/n x");
  ASSERT_NE(f.netData, nullptr);
  EXPECT_EQ(f.netData[0], 1);
  EXPECT_EQ(f.playersMask, 0x5);
  EXPECT_EQ(f.weapons[1], 8);
  EXPECT_EQ(f.weapons[0], 0);
  EXPECT_EQ(f.ownStep, 1.0f);
  EXPECT_EQ(f.ownLength, 3);
  ASSERT_EQ(f.records.size(), 2u);
  EXPECT_EQ(f.records[1].first & kRecIndexMask, 4);
  EXPECT_EQ(f.records[1].second.pos, ePoint3(1, 2, 3));
  EXPECT_EQ(f.rplCount, 1);
  EXPECT_EQ(f.rplSize, 4);
  EXPECT_EQ(f.rpl + f.rplSize, g.data() + g.size());
  EXPECT_EQ(c._sv._remoteFrameID, -1);
  EXPECT_EQ(c._sv._frameAck, -1);
  EXPECT_EQ(c._lastPktRemoteFrameID, 3);
  EXPECT_EQ(c._hostInfo.players[1].avatar, eNetPlayerInfo().avatar);
  EXPECT_EQ(actors[2]->getLocalSRP().position, ePoint3(0, 0, 0));
  EXPECT_EQ(shared[3], 0);

  // Every shorter packet is refused.
  for (size_t n = 0; n < g.size(); ++n)
    EXPECT_NE(c.decodeServerPacket(kFrame, g.data(), static_cast<int>(n), f), nullptr) << n << " bytes";

  // Each field out of range.
  const struct Case {
    const char* what;
    void (*edit)(FrameSpec& s);
    const char* reason;
  } cases[] = {
      {"avatar beyond the slots", [](FrameSpec& s) { s.avatar1 = 4; }, "avatar"},
      {"text longer than the packet", [](FrameSpec& s) { s.textLength = 255; }, "truncated"},
      {"net data buffer not attached", [](FrameSpec& s) { s.netIndex = 1; }, "net data index"},
      {"weapon of a fifth slot", [](FrameSpec& s) { s.weaponMask = 0x12; }, "weapon slot"},
      {"own state index", [](FrameSpec& s) { s.own.bits = 5 << 3; }, "state index"},
      {"own thrower", [](FrameSpec& s) { s.own.thrower = -3; }, "thrower index"},
      {"own animation count", [](FrameSpec& s) { s.own.bits = 5 << 13; }, "animation count"},
      {"own animation track", [](FrameSpec& s) { s.own.bits = 1 << 13; }, "animation index"},
      {"actor beyond the level", [](FrameSpec& s) { s.records[1].index = 6; }, "actor index"},
      {"actors out of order", [](FrameSpec& s) { std::swap(s.records[0], s.records[1]); }, "actor index"},
      {"one actor twice", [](FrameSpec& s) { s.records[1].index = 2; }, "actor index"},
      {"actor state index", [](FrameSpec& s) { s.records[0].s.bits = 2 << 3; }, "state index"},
      {"actor thrower", [](FrameSpec& s) { s.records[1].s.thrower = 300; }, "thrower index"},
      {"actor animation count", [](FrameSpec& s) { s.records[0].s.bits = 5 << 13; }, "animation count"},
      {"actor animation track",
       [](FrameSpec& s) {
         s.records[0].cmp |= kCmpAnim;
         s.records[0].s.bits = 1 << 13;
       },
       "animation index"},
      {"replication frame shorter than its length word", [](FrameSpec& s) { s.rplLength = 1; }, "replication frame"},
      {"replication frame beyond the packet", [](FrameSpec& s) { s.rplLength = 5; }, "replication frame"},
      {"acknowledges a frame not sent", [](FrameSpec& s) { s.ack = 11; }, "ack ahead"},
      {"acknowledges a frame below -1", [](FrameSpec& s) { s.ack = 0xFFFFFFFEu; }, "ack"},
  };
  for (const Case& k : cases) {
    FrameSpec s = good;
    k.edit(s);
    const std::vector<u8> b = s.bytes();
    const char* why = c.decodeServerPacket(kFrame, b.data(), static_cast<int>(b.size()), f);
    EXPECT_STREQ(why ? why : "(accepted)", k.reason) << k.what;
  }
  const std::vector<u8> big(E_NET_MAX_PACKET + 1, 0);
  EXPECT_STREQ(c.decodeServerPacket(kFrame, big.data(), static_cast<int>(big.size()), f), "length");
  EXPECT_STREQ(c.decodeServerPacket(3, g.data(), static_cast<int>(g.size()), f), "packet order")
      << "a frame not after the last one played, with replication frames";
  c.stop();
}

TEST_F(Net, AChecksumMismatchLeavesTheSession) {
  eNetMgr s, c;
  startServer(s);
  join(c, s);
  c._levelCRC ^= 1;
  s.restart();
  for (int t = 0; t < 6 && c._enabled; ++t) {
    s.preUpdate(1.0f / 30);
    s.postUpdate(1.0f / 30);
    testing::internal::CaptureStdout();
    c.preUpdate(1.0f / 30);
    const std::string out = testing::internal::GetCapturedStdout();
    if (!c._enabled) {
      EXPECT_NE(out.find("CRC check failed: local crc: 0x"), std::string::npos);
    }
  }
  EXPECT_FALSE(c._enabled);
  EXPECT_EQ(c._drv, nullptr);
  s.stop();
}

// ---- Text commands ----

TEST_F(Net, ParsePendingGame) {
  eNetMgr& m = theNetMgr;
  const struct Case {
    const char* text;
    const char* level;
    int tl, fl, gt, wt;
    const char* junk;  // the rest the warning names, or null
  } cases[] = {
      {"lvl_a?tl=5&fl=20", "lvl_a", 5, 20, 1, 2, nullptr},
      {"lvl_b", "lvl_b", 9, 8, 1, 2, nullptr},
      {"lvl_c more", "lvl_c", 9, 8, 1, 2, "more"},
      {"lvl_d?xx=3&tl=1", "lvl_d", 9, 8, 1, 2, "&tl=1"},
      {"lvl_g?tl=3&yy=4", "lvl_g", 3, 8, 1, 2, ""},
      {"lvl_e?tl 4", "lvl_e", 9, 8, 1, 2, "4"},
      {"lvl_f? gt = 7&wt=3", "lvl_f", 9, 8, 7, 3, nullptr},
      {"abcdefghijklmnopqrstuvwxyz1234", "abcdefghijklmnopqrstuvw", 9, 8, 1, 2, nullptr},
  };
  for (const Case& c : cases) {
    m._hostInfo.game = {9, 8, 1, 2, {}};
    testing::internal::CaptureStdout();
    m.parsePendingGame(c.text);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::string(m._pendingGame.levelName), c.level) << c.text;
    EXPECT_EQ((std::vector<int>{m._pendingGame.tl, m._pendingGame.fl, m._pendingGame.gt, m._pendingGame.wt}),
              (std::vector<int>{c.tl, c.fl, c.gt, c.wt}))
        << c.text;
    if (c.junk)
      EXPECT_NE(out.find(std::string("WARNING: junk at the end of game string: '") + c.junk + "'"), std::string::npos)
          << c.text << out;
    else
      EXPECT_EQ(out.find("WARNING"), std::string::npos) << c.text;
    EXPECT_EQ(std::string(m._hostInfo.game.levelName), c.level) << "announced";
  }
}

TEST_F(Net, ServerCommandsAvatarsAndChat) {
  eNetMgr s, c;
  startServer(s, 3);
  join(c, s);
  Lines log;
  s.setNetLog(&log);
  s._hostInfo.players[0].model = 1;
  s._hostInfo.players[0].avatar = 0;
  s._hostInfo.players[1].model = 2;
  s._cl[1]._dirty = 0;
  s.dispachTextCommand("/SETAVATAR 0", 1);
  EXPECT_EQ(std::string(s._cl[1]._pendingText), "/cmd:1:/setAvatarFailed") << "avatar 0 is the server's";
  s._cl[1]._pendingTextLen = 0;
  s._cl[1]._pendingText[0] = 0;
  s.dispachTextCommand("/setAvatar 7", 1);
  EXPECT_EQ(std::string(s._cl[1]._pendingText), "/cmd:1:/setAvatarFailed") << "only 0 to 3";
  s._cl[1]._pendingTextLen = 0;
  s._cl[1]._pendingText[0] = 0;
  s.dispachTextCommand("/setAvatar 1", 1);
  EXPECT_EQ(s._hostInfo.players[1].avatar, 1);
  EXPECT_EQ(std::string(s._cl[1]._pendingText), "/cmd:1:/setAvatarPassed");
  s._cl[1]._pendingTextLen = 0;
  s._cl[1]._pendingText[0] = 0;

  // A nickname that reads as a command is only ever announced.
  s.dispachTextCommand("/n /r", 1);
  EXPECT_FALSE(s._pendingRestart);
  EXPECT_EQ(log.lines.back(), "client2 renamed to /r");
  s.dispachTextCommand("/n abcdefghijklmnopq", 1);
  EXPECT_EQ(log.lines.back(), "/r renamed to abcdefghijklmnopq") << "the new name as typed";
  char stored[E_NET_NICK_CHARS];
  s._hostInfo.players[1].nick8(stored);
  EXPECT_STREQ(stored, "abcdefghijklm") << "stored cut to 13 characters";
  s.clientSay("hi all");
  EXPECT_EQ(log.lines.back(), "/cmd:0:hi all");
  EXPECT_NE(std::string(s._cl[1]._pendingText).find("/cmd:0:hi all"), std::string::npos);
  s.dispachTextCommand("/m  ", 1);
  EXPECT_EQ(log.lines.back(), "/cmd:1:/m  ") << "an empty model is a chat line";
  s.dispachTextCommand("/l", 1);
  EXPECT_EQ(log.lines.back(), "/cmd:1:/l") << "no game: a chat line";
  s.parsePendingGame("arena2");
  for (const char* l : {"/l", "/l  ", "/l arena3"}) {
    s.dispachTextCommand(l, 1);
    EXPECT_EQ(log.lines.back(), "/cmd:1:/l") << l << ": ignored while a game is pending";
  }
  EXPECT_EQ(std::string(s._pendingGame.levelName), "arena2");
  s.dispachTextCommand("/R", 1);
  EXPECT_TRUE(s._pendingRestart) << "any letter case";
  s.setNetLog(nullptr);
  s.stop();
  c.stop();
}

// However an avatar is chosen (the avatar command, the player record of an
// input packet, the host's own player data), one that another slot plays
// stays with that slot: no two slots drive one actor.
TEST_F(Net, NoTwoSlotsPlayOneAvatar) {
  eNetMgr s, c;
  startServer(s, 3);
  join(c, s);
  Lines log;
  s.setNetLog(&log);
  s._hostInfo.players[0].avatar = 0;  // the host plays avatar 0
  const struct {
    u8 claim, kept;
  } records[] = {{0, 255}, {2, 2}, {0, 2}, {255, 255}};
  for (const auto& r : records) {
    c._sv._frameAck = -1;  // the record rides until the server acknowledges
    c._localPlayer.avatar = r.claim;
    u8 pkt[E_NET_MAX_PACKET];
    const int n = c.buildPacketToServer(pkt);
    ASSERT_TRUE(s.receiveClientPacket(2, s._cl[1]._remoteFrameID + 1, pkt, n));
    EXPECT_EQ(s._hostInfo.players[1].avatar, r.kept) << int(r.claim);
  }
  s.dispachTextCommand("/setAvatar 2", 1);
  EXPECT_EQ(s._hostInfo.players[1].avatar, 2);
  s.clientSay("/setAvatar 2");
  EXPECT_EQ(log.lines.back(), "/cmd:0:/setAvatarFailed") << "the host asks for the client's avatar";
  s._localPlayer.avatar = 2;
  s.setPlayerModel(3);
  EXPECT_EQ(s._hostInfo.players[0].model, 3);
  EXPECT_EQ(s._hostInfo.players[0].avatar, 0) << "the host's own data cannot take it either";
  EXPECT_EQ(s.convertAvatarToPlayer(2), 1);
  s.setNetLog(nullptr);
  s.stop();
  c.stop();
}

// The host's slot names no avatar until its player chooses one, from the
// start and again once a level has ended: a restart enables no hero before
// the choice, and a client may take avatar 0.
TEST_F(Net, AHostsSlotNamesNoAvatarUntilItsPlayerChooses) {
  eNetMgr s, c;
  startServer(s, 3);
  join(c, s);
  EXPECT_EQ(c._hostInfo.players[0].avatar, E_NET_NONE) << "the join packet";
  for (int level = 0; level < 2; ++level) {
    EXPECT_EQ(s._hostInfo.players[0].avatar, E_NET_NONE) << level;
    EXPECT_EQ(s.convertAvatarToPlayer(0), -1) << level;
    heard.clear();
    s.restart();
    EXPECT_EQ(heard, (std::vector<std::string>{"a0 disablePlayer", "a1 disablePlayer", "a2 disablePlayer"}))
        << level;
    s._cl[1]._pendingTextLen = 0;
    s._cl[1]._pendingText[0] = 0;
    s.dispachTextCommand("/setAvatar 0", 1);
    EXPECT_EQ(std::string(s._cl[1]._pendingText), "/cmd:1:/setAvatarPassed") << level;
    EXPECT_EQ(s.convertAvatarToPlayer(0), 1) << level;
    s.postEnd();
    s.postBegin();
  }
  s.stop();
  c.stop();
}

// Slots play avatars other than their own numbers: the enabled avatars are
// marked by avatar, so a player who takes an avatar after a restart gets it
// enabled, and a leaving player's avatar is disabled.
TEST_F(Net, AvatarsOtherThanTheirSlotsAreEnabledAndDisabled) {
  eNetMgr s, c;
  startServer(s, 3);
  join(c, s);  // slot 1
  s._hostInfo.players[1].model = 1;
  s._hostInfo.players[1].avatar = 2;
  heard.clear();
  s.restart();
  EXPECT_EQ(s._enabledAvatars, 1 << 2);
  EXPECT_EQ(heard, (std::vector<std::string>{"a2 setModel", "a2 enablePlayer", "a0 disablePlayer", "a1 disablePlayer"}));
  ASSERT_EQ(s.connection(30, "bob"), 1);  // slot 2
  s._hostInfo.players[2].model = 1;
  heard.clear();
  s.dispachTextCommand("/setAvatar 1", 2);
  EXPECT_EQ(heard, std::vector<std::string>{"a1 enablePlayer"}) << "the joining player's avatar";
  heard.clear();
  s.disconnection(2);  // slot 1 leaves
  EXPECT_EQ(heard, std::vector<std::string>{"a2 disablePlayer"}) << "the leaving player's avatar";
  EXPECT_EQ(s._enabledAvatars, 1 << 1);
  s.stop();
  c.stop();
}

// A dedicated server has no player of its own: what is typed on it is said
// by nobody's slot, and slot 0 is a client's like any other.
TEST_F(Net, ADedicatedServersOwnLinesBelongToNoSlot) {
  eNetMgr d;
  startServer(d, 2, 0);
  ASSERT_EQ(d.connection(10, "joe"), 1);
  Lines log;
  d.setNetLog(&log);
  for (const char* line : {"/n boss", "/m 3", "/setAvatar 1", "hello"}) d.clientSay(line);
  char nick[E_NET_NICK_CHARS];
  d._hostInfo.players[0].nick8(nick);
  EXPECT_STREQ(nick, "joe");
  EXPECT_EQ(d._hostInfo.players[0].model, 255);
  EXPECT_EQ(d._hostInfo.players[0].avatar, 255);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"/n boss", "/m 3", "/setAvatar 1", "hello"}));
  d.sayToPlayer(0, "/setAvatarPassed");
  EXPECT_EQ(log.lines.size(), 4u) << "an answer to client 0 is not the server's";
  EXPECT_NE(std::string(d._cl[0]._pendingText).find("/cmd:0:/setAvatarPassed"), std::string::npos);
  d.setNetLog(nullptr);
  d.stop();
}

// A server on the loopback address, full with one client, under 10,000
// hellos from as many new addresses spread over one second of frames: the
// transport answers each with the refusal (no larger than the hello) and
// keeps nothing, so the 60 frames take well under the second of CPU they
// stand for (thread CPU time of the server's own frames, kernel included),
// and the client stays.
TEST_F(Net, AFullServerKeepsUpUnderAFloodOfStrangers) {
  eNetMgr s;
  sockaddr_in server = hostOnLoopback(s, 2);
  host::UdpNet client;
  ASSERT_TRUE(client.startClient("127.0.0.1", s._port));
  host::UdpNet::Event e;
  for (int i = 0; i < 1000 && s._cl[1]._netID == 0; ++i) {
    s.handleConnections();
    client.poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_NE(s._cl[1]._netID, 0);

  const std::vector<u8> hello = paddedHello(1);
  const int watched = socketOn(0x7F010001);
  ::sendto(watched, hello.data(), hello.size(), 0, reinterpret_cast<sockaddr*>(&server), sizeof server);
  const int strangers = 10000, frames = 60;
  double cpu = 0;
  testing::internal::CaptureStdout();
  for (int f = 0, sent = 1; f < frames; ++f) {
    for (; sent < strangers * (f + 1) / frames; ++sent) {
      const int fd = socketOn(0x7F020000 + static_cast<u32>(sent));
      ::sendto(fd, hello.data(), hello.size(), 0, reinterpret_cast<sockaddr*>(&server), sizeof server);
      ::close(fd);
    }
    timespec t0, t1;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t0);
    s.preUpdate(1.0f / 60);
    s.postUpdate(1.0f / 60);
    s.handleConnections();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t1);
    cpu += double(t1.tv_sec - t0.tv_sec) + double(t1.tv_nsec - t0.tv_nsec) / 1e9;
    client.poll();
  }
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_LT(cpu, 1.0) << "one second of frames under the flood";
  EXPECT_EQ(out.find("'Server is Full'"), std::string::npos) << "the manager never heard of them";
  EXPECT_EQ(s._hostInfo.numClients, 2);
  EXPECT_NE(s._cl[1]._netID, 0);
  bool lost = false;
  while (client.popEvent(e)) lost |= !e.connected;
  EXPECT_FALSE(lost) << "the client is still connected";

  u8 answer[host::UdpNet::kHeader + host::UdpNet::kMaxPayload];
  std::vector<int> sizes;
  for (ssize_t n; (n = ::recv(watched, answer, sizeof answer, MSG_DONTWAIT)) >= 0;) sizes.push_back(int(n));
  constexpr int kHeader = host::UdpNet::kHeader;
  EXPECT_EQ(sizes, (std::vector<int>{kHeader + host::UdpNet::kTokenSize, kHeader + eJoinPkt::kSize}))
      << "a welcome and the refusal, 224 <= 256 bytes";
  EXPECT_EQ(answer[kHeader + 3], 255) << "the join packet's slot byte: full";
  ::close(watched);
  client.close();
  s.stop();
  host::UdpNet::loopbackOnly() = false;
}

// A forger sends padded hellos from 200 made-up addresses, each twice half
// a second apart as it would to keep the slots taken, and confirms with
// guessed tokens, while a real client joins a server of four slots: the
// client gets slot 1 and the join packet, and no forged address is reported
// connected or holds a slot, so nothing is refused either.
TEST_F(Net, ForgedHellosHoldNoSlotWhileARealClientJoins) {
  eNetMgr s;
  sockaddr_in server = hostOnLoopback(s, 4);
  std::vector<int> forgers;
  for (u32 i = 1; i <= 200; ++i) forgers.push_back(socketOn(0x7F030000 + i));
  const auto forge = [&](u8 nonce) {
    for (int fd : forgers) {
      const std::vector<u8> hello = paddedHello(nonce);
      ::sendto(fd, hello.data(), hello.size(), 0, reinterpret_cast<sockaddr*>(&server), sizeof server);
      std::vector<u8> confirm = hello;
      confirm[4] = host::UdpNet::kConfirm;
      confirm[11] = 2;                                // the next sequence
      confirm[host::UdpNet::kHeader + 7] = nonce;     // the nonce, as the payload
      std::memset(confirm.data() + 16, 0x5A, 8);     // a guessed token
      ::sendto(fd, confirm.data(), confirm.size(), 0, reinterpret_cast<sockaddr*>(&server), sizeof server);
    }
  };
  testing::internal::CaptureStdout();
  forge(1);
  host::UdpNet client;
  ASSERT_TRUE(client.startClient("127.0.0.1", s._port));
  u8 join[eJoinPkt::kSize] = {};
  int got = 0, peer = 0, frame = 0;
  for (int i = 0; i < 2000 && got == 0; ++i) {
    if (i == 1) forge(2);  // while the client joins
    s.handleConnections();
    client.poll();
    got = client.recv(peer, frame, join, sizeof join);
    if (got == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  for (int i = 0; i < 20; ++i) s.handleConnections();  // what is left of the forgery
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_EQ(got, eJoinPkt::kSize);
  EXPECT_EQ(frame, -1);
  EXPECT_EQ(join[3], 1) << "the join packet's slot byte";
  EXPECT_EQ(s._hostInfo.numClients, 2) << "the server and the client";
  EXPECT_EQ(s._hostInfo.playersMask, 0b11);
  EXPECT_NE(s._cl[1]._netID, 0);
  EXPECT_EQ(s._cl[2]._netID, 0);
  EXPECT_EQ(s._cl[3]._netID, 0);
  char nick[E_NET_NICK_CHARS];
  s._hostInfo.players[1].nick8(nick);
  EXPECT_STREQ(nick, "127.0.0.1");
  EXPECT_EQ(out.find("'Server is Full'"), std::string::npos) << out;
  for (int fd : forgers) ::close(fd);
  client.close();
  s.stop();
  host::UdpNet::loopbackOnly() = false;
}

// Every server that answers a search, as the join panel keeps it.
struct Found : eNetDiscoverNotify {
  std::vector<std::pair<std::vector<u8>, std::string>> servers;
  void serverFound(const void* info, int size, const char* name, float) override {
    servers.emplace_back(std::vector<u8>(static_cast<const u8*>(info), static_cast<const u8*>(info) + size), name);
  }
};

// A hosting manager on the loopback address answers a client's search with
// its join record (the level it plays) and the machine's name.
TEST_F(Net, ALoopbackServerIsFoundByAClientsSearch) {
  host::UdpNet::loopbackOnly() = true;
  swapNetDrvFactory(createHostNetDrv);
  host::UdpNet probe;  // a free port on the loopback address
  ASSERT_TRUE(probe.startServer(0));
  const int port = probe.localPort();
  probe.close();
  eNetMgr s, c;
  s._port = c._port = port;
  startServer(s, 2);
  c.createNetDrv();
  ASSERT_NE(c._drv, nullptr);
  ASSERT_EQ(c._drv->beginFindServers(), 1);
  Found found;
  for (int i = 0; i < 1000 && found.servers.empty(); ++i) {
    s.handleConnections();
    c._drv->notifyDiscover(&found);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(found.servers.size(), 1u);
  eJoinPkt record;
  ASSERT_EQ(record.decode(found.servers[0].first.data(), int(found.servers[0].first.size())), nullptr);
  EXPECT_STREQ(record.game.levelName, "arena");
  char machine[256] = {};
  ::gethostname(machine, sizeof machine - 1);
  EXPECT_EQ(found.servers[0].second, std::string(machine).substr(0, std::string(machine).find(':')).substr(0, 79));
  c._drv->endFindServers();
  c.stop();
  s.stop();
  host::UdpNet::loopbackOnly() = false;
}

// ---- Demo drivers ----

struct Demo : Net {
  TempDir dir;
  std::string oldDisc;
  void SetUp() override {
    Net::SetUp();
    oldDisc = host::settings().discDir;
    host::settings().discDir = dir.path.string();
  }
  void TearDown() override {
    host::settings().discDir = oldDisc;
    Net::TearDown();
  }
};

TEST_F(Demo, RecordedPacketsPlayBackAtTheirTimes) {
  eNetMgr s;
  startServer(s);
  Notes notes;
  eNetDemoRecorder* rec = new eNetDemoRecorder(new FakeNetDrv(&wire));
  int id, frame;
  u8 buf[E_NET_MAX_PACKET];
  EXPECT_FALSE(rec->recording()) << "recorder without a file";
  EXPECT_EQ(rec->recv(id, frame, buf, sizeof buf), 0);
  rec->disconnect();
  EXPECT_FALSE(std::filesystem::exists(demoFilePath()));
  ASSERT_EQ(rec->startClient("127.0.0.1", true), 1);
  ASSERT_TRUE(rec->recording());
  rec->notifyConnect(&notes);
  s.handleConnections();
  EXPECT_EQ(rec->recv(id, frame, buf, sizeof buf), 168);
  EXPECT_EQ(frame, -1);
  rec->disconnect();
  rec->disconnect();
  delete rec;
  std::ifstream f(demoFilePath(), std::ios::binary);
  const std::vector<u8> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 16u + 168 + 4) << "one record, one end";
  EXPECT_EQ(std::string(bytes.end() - 4, bytes.end()), "end!");

  eNetDemoPlayer player;
  ASSERT_EQ(player.startClient("", false), 1);
  notes.seen.clear();
  player.notifyConnect(&notes);
  EXPECT_EQ(player.recv(id, frame, buf, sizeof buf), 168) << "the join packet at once";
  EXPECT_EQ(id, 2);
  player.notifyConnect(&notes);
  player.notifyConnect(&notes);
  EXPECT_EQ(notes.seen, (std::vector<std::string>{"+2[demo]", "-2"})) << "one disconnection after the end";
  s.stop();
}

TEST_F(Demo, RecordersFailWithTheirDriver) {
  wire.refuseClients = true;
  eNetDemoRecorder rec(new FakeNetDrv(&wire));
  EXPECT_EQ(rec.startClient("127.0.0.1", true), 0);
  EXPECT_FALSE(rec.recording());
  EXPECT_FALSE(std::filesystem::exists(demoFilePath()));
}

TEST_F(Demo, LaterRecordsWaitForTheirTime) {
  std::filesystem::create_directories(std::filesystem::path(demoFilePath()).parent_path());
  std::ofstream f(demoFilePath(), std::ios::binary);
  auto record = [&](float time, s32 frame, std::vector<u8> body) {
    u8 h[16];
    std::memcpy(h, "dfrm", 4);
    u32 t;
    std::memcpy(&t, &time, 4);
    putBE32(h + 4, t);
    putBE32(h + 8, static_cast<u32>(frame));
    putBE32(h + 12, static_cast<u32>(body.size()));
    f.write(reinterpret_cast<char*>(h), 16);
    f.write(reinterpret_cast<char*>(body.data()), static_cast<std::streamsize>(body.size()));
  };
  record(1000, 4, {1});
  record(1000, 5, {2, 2});
  f.write("end!", 4);
  f.close();
  eNetDemoPlayer player;
  player.startClient("", false);
  int id, frame;
  u8 buf[8];
  eRef<eScene> scene = new eScene;
  EXPECT_EQ(player.recv(id, frame, buf, sizeof buf), 0) << "scene time 0 is before 1000";
  scene->getPlayer().outerTime = 1000;
  EXPECT_EQ(player.recv(id, frame, buf, sizeof buf), 1);
  EXPECT_EQ(frame, 4);
  EXPECT_EQ(player.recv(id, frame, buf, sizeof buf), 2) << "one due record per call, in file order";
  EXPECT_EQ(frame, 5);
  EXPECT_EQ(player.recv(id, frame, buf, sizeof buf), 0);
}

TEST_F(NetDeathTest, DemoFilesThatCannotBeReadAreFatal) {
  TempDir dir;
  host::settings().discDir = dir.path.string();
  EXPECT_DEATH(
      {
        consoleToStderr();
        eNetDemoPlayer p;
        p.startClient("", false);
      },
      "unable to open file '.*demos/demo01.edemo'.");
  std::filesystem::create_directories(std::filesystem::path(demoFilePath()).parent_path());
  {
    std::ofstream f(demoFilePath(), std::ios::binary);
    f.write("dfrm\0\0\0\0\xff\xff\xff\xff\0\0\x10\0", 16);
  }
  EXPECT_DEATH(
      {
        consoleToStderr();
        eNetDemoPlayer p;
        p.startClient("", false);
        int id = 0;
        int frame = 0;
        u8 buf[168];
        p.recv(id, frame, buf, sizeof buf);
      },
      "demo record of 4096 bytes is longer than the 168 bytes offered.");
  {
    std::ofstream f(demoFilePath(), std::ios::binary);
    f.write("junk", 4);
  }
  EXPECT_DEATH(
      {
        consoleToStderr();
        eNetDemoPlayer p;
        p.startClient("", false);
      },
      "Wrong frame magic 'junk'.");
}

}  // namespace
