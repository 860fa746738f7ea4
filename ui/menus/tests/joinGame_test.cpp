// The join panel's server list: answers into at most five lines, cut to the
// lines' room; the search's end, the blinking text and the fresh search every
// 300 units; no driver, or one that cannot search; a server hosted on the
// loopback address found and listed by its name, then chosen and joined.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "app/eMPGame.h"
#include "app/net/eNetMgr.h"
#include "sdk/host/udpNet.h"
#include "testsupport/fakeNetDrv.h"
#include "ui/menus/eJoinGameMenuGroup.h"
#include "ui/menus/tests/menusKit.h"

namespace {

struct JoinGameTest : menusKit::MenusTest {
  FakeWire wire;

  void SetUp() override {
    MenusTest::SetUp();
    theNetMgr = eNetMgr();
    wire.install();
  }
  void TearDown() override {
    theNetMgr = eNetMgr();
    MenusTest::TearDown();
  }
  static FakeAnswer answer(int infoBytes, const std::string& name, float time = 0.004f) {
    return {std::vector<u8>(infoBytes, 0x5A), name, time};
  }
  static std::vector<std::string> listed(const eJoinGameMenuGroup& join) {
    std::vector<std::string> names;
    for (const eMIDiscoveredServer& s : join.servers)
      if (s.visible && s.enabled) names.push_back(s.hostName);
    return names;
  }
  FakeNetDrv* drv() { return static_cast<FakeNetDrv*>(theNetMgr._drv.get()); }
};

TEST_F(JoinGameTest, FiveLinesTheSixthIgnoredAnswersCutToTheirRoom) {
  wire.answers = {answer(168, "alpha", 0.0004f), answer(300, std::string(100, 'n'), 0.0123f), answer(4, "box"),
                  answer(4, "d"), answer(4, "e"), answer(4, "sixth")};
  eJoinGameMenuGroup join;
  join.loadMedia();
  join.setJoinMenuCommand(4097);
  join.servers[2].serverInfo[4] = 0xCC;  // beyond the answer: untouched
  join.enter();
  join.update(1.0f);
  EXPECT_EQ(listed(join), (std::vector<std::string>{"alpha", std::string(79, 'n'), "box", "d", "e"}));
  EXPECT_EQ(join.found, 5);
  EXPECT_EQ(join.servers[0].infoSize, 168);
  EXPECT_FLOAT_EQ(join.servers[0].ping, 1.0f) << "at least 1";
  EXPECT_EQ(join.servers[1].infoSize, 256) << "cut to the room";
  EXPECT_FLOAT_EQ(join.servers[1].ping, 13.0f);
  EXPECT_EQ(join.servers[2].serverInfo[4], 0xCC);
  EXPECT_EQ(join.servers[2].text, eStringW(u"bo\xFFFF")) << "an x shows as the font's 0xFFFF";
  EXPECT_EQ(join.servers[4].command, 4097);
  EXPECT_EQ(join.itemCount(), 6) << "the title and five lines";

  join.serverFound(nullptr, 40, nullptr, 0.0f);
  EXPECT_EQ(join.found, 5) << "a sixth answer changes nothing";
}

TEST_F(JoinGameTest, SearchEndsTextFadesAndAFreshSearchEvery300) {
  wire.answers = {answer(4, "alpha")};
  eJoinGameMenuGroup join;
  join.loadMedia();
  join.enter();
  join.update(1.0f);
  ASSERT_EQ(listed(join), (std::vector<std::string>{"alpha"}));
  EXPECT_TRUE(join.searching);
  EXPECT_TRUE(join.blinking);
  for (int i = 0; i < 100; ++i) join.update(1.0f);
  EXPECT_FALSE(join.searching) << "past the search limit";
  EXPECT_FALSE(drv()->searching) << "the driver's search ended";
  EXPECT_EQ(listed(join), (std::vector<std::string>{"alpha"})) << "the list stays";
  // The text blinks on until its pulse passes below 0.05.
  int faded = 0;
  for (int i = 0; i < 80 && join.blinking; ++i) {
    join.drawDiscovery(nullptr, theFont, 1.0f);
    if (join.blinking) join.update(1.0f);
    faded = i;
  }
  EXPECT_FALSE(join.blinking);
  EXPECT_LT(0.5f + 0.5f * std::sin(join.searchTime / 12.0f), 0.05f) << faded;

  wire.answers = {answer(4, "beta")};
  const int searches = drv()->searches;
  while (join.restartTimer >= 1.0f) join.update(1.0f);
  join.update(1.0f);
  EXPECT_EQ(drv()->searches, searches + 1) << "a fresh search";
  EXPECT_TRUE(listed(join).empty()) << "the list cleared";
  join.update(1.0f);
  EXPECT_EQ(listed(join), (std::vector<std::string>{"beta"}));
  join.leave();
  EXPECT_FALSE(drv()->searching);
  EXPECT_EQ(join.found, 0);
}

TEST_F(JoinGameTest, NoDriverOrNoSearchListsNothing) {
  swapNetDrvFactory([](int) -> eNetDrv* { return nullptr; });
  eJoinGameMenuGroup join;
  join.loadMedia();
  join.enter();
  for (int i = 0; i < 400; ++i) join.update(1.0f);
  join.drawDiscovery(nullptr, theFont, 1.0f);
  EXPECT_EQ(join.driver, nullptr);
  EXPECT_FALSE(join.searching);
  EXPECT_TRUE(listed(join).empty());
  join.leave();
  EXPECT_FALSE(join.joinGame()) << "nothing chosen";
  EXPECT_FALSE(theNetMgr._enabled);

  wire.install();
  wire.refuseSearch = true;
  wire.answers = {answer(4, "alpha")};
  join.enter();
  join.update(1.0f);
  EXPECT_NE(join.driver, nullptr);
  EXPECT_FALSE(join.searching);
  EXPECT_TRUE(listed(join).empty());
}

// Entered by the menu's swap, a panel whose driver cannot search goes back
// out at once: the back-out started from enter() outlives the swap that
// entered it.
TEST_F(JoinGameTest, ASearchThatCannotStartSendsThePlayerBackOut) {
  eJoinGameMenuGroup join;
  join.loadMedia();
  menuKit::CountingPanel main;
  std::vector<eMenuItem> items;
  panel(main, items, {"Join"});
  items[0].target = &join;
  build(false);
  menu->setItemGroup(1, &main, false, false);
  menu->setActive(true, true);
  settle();
  wire.refuseSearch = true;
  input("frame 2 press a\nframe 3 release a\n");
  run(2);
  settle();
  EXPECT_EQ(menu->context(1).current, &main) << "back on the panel it came from";
  EXPECT_EQ(main.entered, 1);
  EXPECT_FALSE(join.searching);
  EXPECT_EQ(drv()->searches, 0);
}

// A manager hosting on the loopback address is found by the panel, through
// theNetMgr's own host driver, and listed by its name; choosing the line and
// joining makes that name theNetMgr's host.
TEST_F(JoinGameTest, ALoopbackServerIsListedByNameAndJoined) {
  host::UdpNet::loopbackOnly() = true;
  swapNetDrvFactory(createHostNetDrv);
  host::UdpNet probe;  // a free port on the loopback address
  ASSERT_TRUE(probe.startServer(0));
  const int port = probe.localPort();
  probe.close();
  eNetMgr server;
  server._port = theNetMgr._port = port;
  server.setHostName("");
  menusKit::Quiet quiet;
  ASSERT_EQ(server.start(true), 1);
  server.setLevelName("arena");

  eJoinGameMenuGroup join;
  join.loadMedia();
  join.setJoinMenuCommand(4097);
  join.enter();
  for (int i = 0; i < 1000 && join.found == 0; ++i) {
    server.handleConnections();
    join.update(0.01f);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(join.found, 1);
  char machine[256] = {};
  ::gethostname(machine, sizeof machine - 1);
  const std::string name = std::string(machine).substr(0, std::string(machine).find(':')).substr(0, 79);
  EXPECT_EQ(std::string(join.servers[0].hostName), name);
  EXPECT_EQ(join.servers[0].infoSize, eJoinPkt::kSize);
  eJoinPkt record;
  ASSERT_EQ(record.decode(join.servers[0].serverInfo, join.servers[0].infoSize), nullptr);
  EXPECT_STREQ(record.game.levelName, "arena");

  join.setDefaultItem();
  ASSERT_EQ(join.getSelectedItem(), &join.servers[0]);
  eMenuItemGroup* next = nullptr;
  join.enterItem(&next, &listener);
  join.leave();
  ASSERT_TRUE(join.joinGame());
  EXPECT_TRUE(theNetMgr._enabled);
  EXPECT_EQ(std::string(static_cast<const char*>(theNetMgr._hostName)), name);
  server.stop();
  theNetMgr.stop();
  host::UdpNet::loopbackOnly() = false;
}

}  // namespace
