// The latent-action queue: the event clock, the heap order, action tables and
// the action record.
#include "foundation/eEventSys.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/eMsg.h"
#include "foundation/tests/archive_bytes.h"

namespace {

std::string runLog;

// Logs its tag when run; optionally restarts the event system.
struct Tag : eExecable {
  explicit Tag(std::string tag, eEventSys* restartMe = nullptr) : tag(std::move(tag)), restartMe(restartMe) {}
  void immediateExec(eObject*, eObject*) override {
    runLog += tag + " ";
    if (restartMe) restartMe->restart();
  }
  std::string tag;
  eEventSys* restartMe;
};

// Logs the messages it receives.
class Inbox : public eRefCounter {
 public:
  int vhandler(eMsg* msg) override {
    runLog += std::string(*msg->name) + " ";
    return 1;
  }
};

struct EventSys : ::testing::Test {
  void SetUp() override {
    runLog.clear();
    eEventSys::_Current = &events;
  }
  void TearDown() override { eEventSys::_Current = nullptr; }
  eEventSys events;
};

TEST_F(EventSys, NoDelayRunsAtOnce) {
  for (float delay : {0.0f, -1.0f}) {
    Tag now("now");
    events.schedule(&now, nullptr, nullptr, delay);
    EXPECT_EQ(events.numQueued(), 0);
  }
  EXPECT_EQ(runLog, "now now ");
}

TEST_F(EventSys, DueActionsRunInFireTimeOrderStrictlyBeforeTheClock) {
  events.update(10);
  Tag five("5"), one("1"), three("3");
  events.schedule(&five, nullptr, nullptr, 5);
  events.schedule(&one, nullptr, nullptr, 1);
  events.schedule(&three, nullptr, nullptr, 3);
  struct Step {
    float dt;
    const char* log;
  } steps[] = {{1, ""}, {0.5f, "1 "}, {2, "1 3 "}, {1.5f, "1 3 "}, {0.01f, "1 3 5 "}};
  for (const Step& s : steps) {
    events.update(s.dt);
    EXPECT_EQ(runLog, s.log) << events.getTime();
  }
  EXPECT_EQ(events.numQueued(), 0);
}

TEST_F(EventSys, ManyEntriesComeOutSorted) {
  std::vector<Tag> tags;
  tags.reserve(40);
  std::string expected;
  for (int i = 0; i < 40; ++i) tags.emplace_back(std::to_string((i * 17) % 40 + 1));
  for (Tag& t : tags) events.schedule(&t, nullptr, nullptr, std::stof(t.tag));
  for (int i = 1; i <= 40; ++i) expected += std::to_string(i) + " ";
  events.update(100);
  EXPECT_EQ(runLog, expected);
}

TEST_F(EventSys, RestartDropsTheQueue) {
  Tag late("late");
  events.update(3);
  events.schedule(&late, nullptr, nullptr, 2);
  events.restart();
  EXPECT_EQ(events.getTime(), 0.0f);
  events.update(10);
  EXPECT_EQ(runLog, "");
}

TEST_F(EventSys, CancelledSendersLeaveNothingToRun) {
  eRefCounter gone, kept;
  Tag a("a"), b("b"), c("c");
  events.schedule(&a, &gone, nullptr, 1);
  events.schedule(&b, &kept, nullptr, 2);
  events.schedule(&c, &gone, nullptr, 3);
  events.cancel(&gone);
  events.update(5);
  EXPECT_EQ(runLog, "b ");
  EXPECT_EQ(events.numQueued(), 0);
}

TEST_F(EventSys, RestartFromARunningActionLeavesAConsistentQueue) {
  Tag first("first", &events), second("second"), third("third");
  events.schedule(&first, nullptr, nullptr, 1);
  events.schedule(&second, nullptr, nullptr, 2);
  events.schedule(&third, nullptr, nullptr, 3);
  events.update(5);
  EXPECT_EQ(runLog, "first ");  // the others were dropped by the restart
  EXPECT_EQ(events.numQueued(), 0);
  events.schedule(&third, nullptr, nullptr, 1);
  events.update(2);
  EXPECT_EQ(runLog, "first third ");
}

TEST_F(EventSys, OnceOnlyActionsFireOnceUntilTheTableRestarts) {
  eRef<Inbox> inbox(new Inbox);
  eRef<Inbox> sender(new Inbox);
  eActionTable table;
  table.add(eAction(inbox, "always", nullptr, 0, false));
  table.add(eAction(inbox, "once", nullptr, 0, true));
  eAction off(inbox, "never", nullptr, 0, false);
  off.enabled = false;
  table.add(off);
  table.exec(sender, nullptr);
  table.exec(sender, nullptr);
  EXPECT_EQ(runLog, "always once always ");
  table.restart();
  runLog.clear();
  table.exec(sender, nullptr);
  EXPECT_EQ(runLog, "always once never ");
}

TEST_F(EventSys, DelayedTableActionsWaitOnTheClock) {
  eRef<Inbox> inbox(new Inbox);
  eActionTable table;
  table.add(eAction(inbox, "later", new eFloat(1), 2, false));
  table.exec(inbox, nullptr);
  EXPECT_EQ(runLog, "");
  events.update(2);
  EXPECT_EQ(runLog, "");
  events.update(0.5f);
  EXPECT_EQ(runLog, "later ");
}

TEST_F(EventSys, TargetNames) {
  struct Case {
    const char* name;
    u8 type;
  } cases[] = {{"$observer", eAction::kObserver}, {"$hero", eAction::kHero}, {"$Hero", eAction::kExplicit},
               {"", eAction::kExplicit}};
  for (const Case& c : cases) {
    eAction a(new Inbox, "m", nullptr, 0, false);
    a.setTargetName(c.name);
    EXPECT_EQ(a.target.get(), nullptr);
    EXPECT_EQ(a.targetType, c.type) << c.name;
  }
}

TEST_F(EventSys, ActionRecordsAcrossVersions) {
  struct Case {
    int version;
    const char* name;        // the target name written
    const char* nameRead;    // and read back
    u8 typeRead;
  } cases[] = {{103, "$hero", "$observer", eAction::kObserver}, {104, "$hero", "$hero", eAction::kHero},
               {149, "door", "door", eAction::kExplicit}};
  for (const Case& c : cases) {
    eRef<eActionTable> table(new eActionTable);
    eAction a(nullptr, "open", new eFloat(2), 1.5f, true);
    a.setTargetName(c.name);
    a.enabled = false;
    table->add(a);
    eRef<eActionTable> back(static_cast<eActionTable*>(loadFromMemory(saveToMemory(table, c.version))));
    ASSERT_EQ(back->actions.length(), 1);
    const eAction& r = back->actions[0];
    EXPECT_EQ(r.targetName, c.nameRead) << c.version;
    EXPECT_EQ(r.targetType, c.typeRead);
    EXPECT_EQ(r.message, "open");
    EXPECT_EQ(static_cast<eFloat*>(r.parameter.get())->value, 2.0f);
    EXPECT_EQ(r.delay, 1.5f);
    EXPECT_TRUE(r.once);
    EXPECT_FALSE(r.enabled);
  }
}

}  // namespace
