// The application's options: its own table, the classes that claim the
// others, and the warning for an option nobody claims.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/tests/appKit.h"
#include "engine/scene/eNode.h"
#include "engine/scene/eTransform.h"
#include "script/runtime/Actor.h"
#include "script/runtime/listing/eDumpMgr.h"
#include "sound/eSoundDevice.h"

// Two classes that hear the options nobody else claims, registered in this order.
class OptionTaker : public eObject {
 public:
  E_CLASS(OptionTaker)
  E_HANDLER()
};
class OptionWatcher : public eObject {
 public:
  E_CLASS(OptionWatcher)
  E_HANDLER()
};

namespace {

std::vector<std::string> heard;  // "<class>:<option>"

int hear(const char* who, eMsg* msg, int answer) {
  const eString* option = optionOf(msg);
  if (!option) return -1;
  heard.push_back(std::string(who) + ":" + **option);
  return answer;
}

}  // namespace

E_REGISTER(OptionTaker, eObject, 0x0A7E5701);
E_REGISTER(OptionWatcher, eObject, 0x0A7E5702);

int OptionTaker::handler(eObject*, eMsg* msg) {
  const eString* option = optionOf(msg);
  if (!option) return -1;
  return hear("taker", msg, *option == "-take" ? 1 : *option == "-takeall" ? 0 : -1);
}
int OptionWatcher::handler(eObject*, eMsg* msg) { return hear("watcher", msg, -1); }

namespace {

using appKit::AppTest;
using Options = AppTest;

struct Parsed {
  std::string output;
};

Parsed parse(eApplication& app, std::vector<std::string> options) {
  options.insert(options.begin(), "brisko");
  std::vector<char*> argv;
  for (std::string& o : options) argv.push_back(o.data());
  testing::internal::CaptureStdout();
  app.parseOptions(static_cast<int>(argv.size()), argv.data());
  return {testing::internal::GetCapturedStdout()};
}

TEST_F(Options, TheEngineTable) {
  const struct Case {
    const char* option;
    std::function<bool(eApplication&)> holds;
  } cases[] = {
      {"-kF=3", [](eApplication&) { return egetKeyToggleCount('F') == 3; }},
      {"-kM", [](eApplication&) { return egetKeyToggleCount('M') == 1 && eisKeyToggled('M'); }},
      {"-k#=260", [](eApplication&) { return egetKeyToggleCount('#') == 4; }},
      {"-noproxy", [](eApplication& a) { return a.noProxy; }},
      {"-animspeed=0.25", [](eApplication& a) { return a.animSpeed == 0.25f; }},
      {"-fdt=1", [](eApplication&) { return eApplication_fdt == 1.0f; }},
      {"-write", [](eApplication&) { return _writeDemoAsBitmaps; }},
      {"-nosound", [](eApplication&) { return eSoundDevice::isNoSound; }},
      {"-edx", [](eApplication&) { return eTransform::_IsDumpSRPEnabled; }},
      {"-ddx", [](eApplication&) { return !eTransform::_IsDumpSRPEnabled; }},
      {"-eds", [](eApplication&) { return Actor::_IsDumpSubtreeEnabled; }},
      {"-dds", [](eApplication&) { return !Actor::_IsDumpSubtreeEnabled; }},
      {"-edv", [](eApplication&) { return eNode::_IsDumpVisCtrlEnabled; }},
      {"-ddv", [](eApplication&) { return !eNode::_IsDumpVisCtrlEnabled; }},
      {"-dedicated", [](eApplication&) { return theNetMgr._firstClient == 0; }},
      {"-record", [](eApplication&) { return theNetMgr._recordDemo; }},
      {"-play", [](eApplication&) { return theNetMgr._playDemo; }},
      {"-logpkts", [](eApplication&) { return theNetMgr._logPackets; }},
      {"-net",
       [](eApplication&) {
         return theNetMgr._enabled && theNetMgr._isServer && theMPGame.numPlayers == 2;
       }},
      {"-net=",
       [](eApplication&) {
         return theNetMgr._enabled && !theNetMgr._isServer && theNetMgr._hostName == "127.0.0.1";
       }},
      {"-net=far.away", [](eApplication&) { return theNetMgr._hostName == "far.away" && !theNetMgr._isServer; }},
      {"-net=:24900",
       [](eApplication&) {
         return !theNetMgr._isServer && theNetMgr._hostName == "127.0.0.1" && theNetMgr._port == 24900;
       }},
      {"-aspect=16:9",
       [](eApplication&) { return std::abs(ASPECT_RATIO - 1.7778f) < 1e-4f && std::abs(ORTHO_W - 796.44f) < 0.01f; }},
      {"-glevm=2", [](eApplication&) { return true; }},
      {"-dvis", [](eApplication&) { return true; }},
  };
  eApplication app;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    EXPECT_TRUE(app.parseOption(c.option));
    EXPECT_TRUE(c.holds(app));
  }
  eSoundDevice::isNoSound = false;
  eTransform::_IsDumpSRPEnabled = Actor::_IsDumpSubtreeEnabled = eNode::_IsDumpVisCtrlEnabled = false;
  for (const char* other : {"-kF=", "-nosoundx", "-netx", "-mine", "-k", "-chat=hi"}) EXPECT_FALSE(app.parseOption(other)) << other;
}

TEST_F(Options, MoreNetworkPlayersStayAndDebugShapesWarnAboutLetters) {
  eApplication app;
  theMPGame.numPlayers = 3;
  const Parsed p = parse(app, {"-net", "-z12x", "-Z3", "-ml=0x1F", "-ml=0xZZ"});
  EXPECT_EQ(theMPGame.numPlayers, 3);
  EXPECT_EQ(theTrash.modeMask, (1u << 1) | (1u << 2) | (1u << 3));
  EXPECT_EQ(egetKeyToggleCount('Z'), 1);
  EXPECT_NE(p.output.find("WARNING: [-z12x]: invalid trash mode 'x'\n"), std::string::npos) << p.output;
  EXPECT_NE(p.output.find(" mem leak chk ptr set to: 0x1f"), std::string::npos) << p.output;
  EXPECT_NE(p.output.find(" cannot parse mem leak chk ptr \"-ml=0xZZ\"."), std::string::npos) << p.output;
  EXPECT_EQ(p.output.find("not recognized"), std::string::npos) << p.output;
}

TEST_F(Options, OtherClassesClaimWhatTheApplicationLeaves) {
  eApplication app;
  heard.clear();
  const Parsed p = parse(app, {"-take", "-takeall", "-nobody", "-kF"});
  EXPECT_EQ(heard, (std::vector<std::string>{"taker:-take", "watcher:-take", "taker:-takeall", "taker:-nobody",
                                             "watcher:-nobody"}))
      << "1 claims and goes on, 0 claims and ends the search; the engine's own options go to nobody else";
  const std::string warning = "WARNING: option \"-nobody\" not recognized by any class.\n";
  const auto at = p.output.find(warning);
  EXPECT_NE(at, std::string::npos) << p.output;
  EXPECT_EQ(p.output.find("not recognized", at + warning.size()), std::string::npos) << "once, for that option only";
  EXPECT_EQ(egetKeyToggleCount('F'), 1) << "parsing goes on after it";
}

// The dump masks reach theDumpMgr as the text after "=", masks split at ";".
TEST_F(Options, DumpMasksArmTheDumpManager) {
  eApplication app;
  const Parsed p = parse(app, {"-sd=Enemy;\"Crate\"", "-md=hero.def", "-ad=Door"});
  auto masks = [](const eDumpMaskSet& set) {
    std::string text;
    for (const eDumpMask& m : set.masks) text += std::string(theDumpMaskAsString[m.kind]) + ":" + *m.mask + " ";
    return text;
  };
  EXPECT_EQ(masks(theDumpMgr.stateMasks), "CLASS_NAME:enemy ACTOR_NAME:crate ");
  EXPECT_EQ(masks(theDumpMgr.msgMasks), "SCRIPT_NAME:*hero.def ");
  EXPECT_EQ(masks(theDumpMgr.animMasks), "CLASS_NAME:door ");
  EXPECT_EQ(p.output.find("not recognized"), std::string::npos) << p.output;
  for (const char* option : {"-sd=", "-md=", "-ad="}) EXPECT_TRUE(app.parseOption(option)) << option;
  EXPECT_TRUE(theDumpMgr.stateMasks.masks.isEmpty() && theDumpMgr.msgMasks.masks.isEmpty() &&
              theDumpMgr.animMasks.masks.isEmpty())
      << "an empty value clears the masks";
}

using OptionsDeathTest = Options;

TEST_F(OptionsDeathTest, MalformedValuesStop) {
  const std::pair<const char*, const char*> cases[] = {
      {"-kF=x", "-k option format must be -kx or -kx=n"},
      {"-glevm=x", "-glevm option format must be -glevm=n"},
      {"-animspeed=fast", "-animspeed format must be -animspeed=f"},
      {"-aspect=16:0", "-aspect=16:0: wrong format, '-aspect=w:h' expected\\."},
      {"-aspect=wide", "-aspect=wide: wrong format"},
  };
  for (auto [option, message] : cases)
    EXPECT_EXIT(
        {
          consoleToStderr();
          eApplication app;
          app.parseOption(option);
        },
        testing::ExitedWithCode(1), message)
        << option;
}

}  // namespace
