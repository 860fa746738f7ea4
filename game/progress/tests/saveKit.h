// saveKit: the save storage on a NAND folder of the test, with theGame read
// from a test disc (progressKit), and records made in code.
//
//   struct MyTest : saveKit::SaveTest {};
//   TEST_F(MyTest, X) {
//     eMemoryCard& mc = boot();              // a fresh storage, init() run
//     mc.saveFile("3.sav", record(0x33), false);
//     EXPECT_EQ(mc.commitSave(), eMemoryCard::kReady);
//   }
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <sstream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "game/progress/eAutosaver.h"
#include "game/progress/eHOF.h"
#include "game/progress/eMemoryCard.h"
#include "game/progress/tests/progressKit.h"
#include "sdk/host/faults.h"
#include "sdk/nand/nand.h"

namespace saveKit {

using Bytes = std::vector<u8>;

template <class T>
void rebuild(T& global) {
  global.~T();
  new (&global) T;
}

// While it lives, console lines written through std::cout go nowhere
// (cheaper than capturing them).
struct Quiet {
  std::ostringstream drop;
  std::streambuf* was = std::cout.rdbuf(drop.rdbuf());
  ~Quiet() { std::cout.rdbuf(was); }
};

// A question interface that answers what the test says.
struct FakeAsk : eAskCallback {
  void ask(eString question, eString a1, eString a2, eString, eAskAnswer def) override {
    asked.push_back(std::string(*question) + "/" + *a1 + "/" + *a2 + "/" + std::to_string(int(def)));
  }
  eAskAnswer getAnswer() override { return answer; }
  std::vector<std::string> asked;
  eAskAnswer answer = kAskUnanswered;
};

struct SaveTest : progressKit::ProgressTest {
  std::vector<std::unique_ptr<eMemoryCard>> cards;

  void SetUp() override {
    ProgressTest::SetUp();
    host::settings().nandDir = (tmp.path / "nand").string();
    NANDInit();
    fresh();
  }
  void TearDown() override {
    fresh();
    ProgressTest::TearDown();
  }
  static void fresh() {
    rebuild(theMC);
    rebuild(theHOF);
    rebuild(theAutosaver);
    setScreenOffsetLink({});
  }
  // The title's home folder on the host.
  std::filesystem::path home() const {
    char p[NAND_MAX_PATH];
    NANDGetHomeDir(p);
    return std::filesystem::path(host::settings().nandDir) / (p + 1);
  }
  // A storage as a fresh start finds it (console output dropped).
  eMemoryCard& boot() {
    cards.push_back(std::make_unique<eMemoryCard>());
    eMemoryCard& mc = *cards.back();
    progressKit::printed([&] { mc.init(); });
    return mc;
  }
  // theMC started like the game starts it.
  void bootTheMC() {
    progressKit::printed([] { theMC.init(); });
  }
  // A sealed record whose payload is `bytes` bytes of `fill`.
  static eSaveGame& record(u8 fill, int bytes = 100, eSaveGame* into = nullptr) {
    static eSaveGame scratch;
    eSaveGame& sg = into ? *into : scratch;
    sg.beginSave();
    sg.setProfileName(u"Ann");
    sg.setProgress(fill % 101);
    for (int i = 0; i < bytes; ++i) {
      u8 b = u8(fill + i);
      sg.swap(b);
    }
    Quiet quiet;  // its console line goes nowhere, captured or not
    sg.endSave();
    return sg;
  }
  static Bytes slotOf(const eMemoryCard& mc, int slot) {
    const u8* p = mc.image() + eMemoryCard::kDirectorySize + slot * eMemoryCard::kSlotSize;
    return Bytes(p, p + eMemoryCard::kSlotSize);
  }
  static Bytes entryOf(const eMemoryCard& mc, int slot) {
    const u8* p = mc.image() + slot * eSaveSlotInfo::kEncodedSize;
    return Bytes(p, p + eSaveSlotInfo::kEncodedSize);
  }
};

}  // namespace saveKit
