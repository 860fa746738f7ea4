// Trigger zones, touch sensors and the latent actions they run on actors.
#include "engine/scene/collision/eZone.h"

#include <gtest/gtest.h>

#include <string>

#include "app/eMPGame.h"
#include "engine/render/eObserver.h"
#include "engine/scene/collision/eTouchSensor.h"
#include "engine/scene/tests/sceneKit.h"
#include "foundation/tests/archive_bytes.h"
#include "foundation/tests/deathTest.h"

namespace {

std::string mail;

// Logs the messages it receives as "<name>:<message> ".
template <class Base>
class Logged : public Base {
 public:
  using Base::Base;
  int vhandler(eMsg* msg) override {
    if (msg->equals("touch") || msg->equals("untouch")) return Base::vhandler(msg);
    mail += std::string(*this->getName()) + ":" + *msg->name + " ";
    return 1;
  }
};
using Mailbox = Logged<eNode>;
using LoggedActor = Logged<Actor>;

eBox3 box(float x0, float y0, float z0, float x1, float y1, float z1) { return {{x0, y0, z0}, {x1, y1, z1}}; }

struct Zones : ::testing::Test {
  void SetUp() override { mail.clear(); }
  void TearDown() override { theMPGame.detachAllPlayers(); }
  // Zones come first in the tree: they see where actors were a frame ago.
  void frames(int n = 2) {
    for (int i = 0; i < n; ++i) scene->update(1, 0);
  }
  // An actor of the script class at p, with a box tall enough to reach the zone.
  LoggedActor* actor(const char* name, const char* cls, const ePoint3& p) {
    LoggedActor* a = new LoggedActor;
    a->setName(name);
    eRef<Script> script(new Script);
    script->name = cls;
    a->script = script;
    a->setPos(p);
    scene->attachChild(a, -1);
    new eALBox(a, box(-1, -1, -60, 1, 1, 60));
    return a;
  }
  eBoxZone* zone(const char* enterTarget = nullptr) {
    eBoxZone* z = new eBoxZone(box(0, 0, 0, 10, 10, 10));
    scene->attachChild(z, -1);
    eAction enter(inbox, "entered", nullptr, 0, false), leave(inbox, "left", nullptr, 0, false);
    if (enterTarget) enter.setTargetName(enterTarget);
    z->addEnterAction(enter);
    z->addLeaveAction(leave);
    return z;
  }
  eRef<eScene> scene{new eScene};
  eRef<Mailbox> inbox{new Mailbox("inbox", nullptr)};
};

TEST_F(Zones, ReferencePointIs50UnitsUp) {
  struct Case {
    float z;
    bool inside;
  } cases[] = {{-50, true}, {-51, false}, {-40, true}, {-39.5f, false}};
  for (const Case& c : cases) {
    scene = new eScene;
    mail.clear();
    eZone* z = zone();
    actor("hero", "Hero", {5, 5, c.z});
    frames();
    EXPECT_EQ(mail, c.inside ? "inbox:entered " : "") << c.z;
    EXPECT_EQ(z->getInside().length(), c.inside ? 1 : 0);
  }
}

TEST_F(Zones, EnterOnceLeaveWhenTheActorGoes) {
  eZone* z = zone();
  LoggedActor* hero = actor("hero", "Hero", {5, 5, -45});
  actor("monster", "Monster", {5, 5, -45});  // not of the zone's class
  frames();
  z->getSensor()->beginOverlap(hero->getALBox());  // reported twice
  frames();
  EXPECT_EQ(mail, "inbox:entered ");
  hero->setPos({5, 5, 20});  // still in the box's reach, but the point is out
  frames();
  EXPECT_EQ(mail, "inbox:entered inbox:left ");
  hero->setPos({5, 5, -45});
  frames();
  hero->setPos({500, 5, -45});  // out of the broadphase
  frames();
  EXPECT_EQ(mail, "inbox:entered inbox:left inbox:entered inbox:left ");
}

TEST_F(Zones, RestartForgetsWhoIsInside) {
  eZone* z = zone();
  actor("hero", "Hero", {5, 5, -45});
  frames();
  z->restart(nullptr);
  EXPECT_TRUE(z->getInside().isEmpty());
  frames();
  EXPECT_EQ(mail, "inbox:entered inbox:entered ");  // no leave in between
}

TEST_F(Zones, DeactivatedActorsRunOnlyHeroActions) {
  for (const char* target : {static_cast<const char*>(nullptr), "$hero"}) {
    scene = new eScene;
    mail.clear();
    zone(target);
    LoggedActor* hero = actor("hero", "Hero", {5, 5, -45});
    hero->disableActivateMode();
    theMPGame.detachAllPlayers();
    theMPGame.attachPlayer(hero, nullptr);
    frames();
    EXPECT_EQ(mail, target ? "hero:entered " : "") << (target ? target : "explicit");
  }
}

TEST_F(Zones, HeroIsTheReceiverWhenItPlaysElseTheFirstPlayer) {
  LoggedActor* first = actor("first", "Other", {900, 0, 0});
  LoggedActor* second = actor("second", "Hero", {5, 5, -45});
  LoggedActor* stranger = actor("stranger", "Hero", {5, 5, -45});
  eRef<Logged<eObserver>> camera(new Logged<eObserver>);
  camera->setName("inbox");
  theMPGame.attachPlayer(first, camera);
  theMPGame.attachPlayer(second, camera);
  eAction a(nullptr, "go", nullptr, 0, false);
  a.setTargetName("$hero");
  a.immediateExec(scene, second);
  a.immediateExec(scene, stranger);
  a.setTargetName("$observer");
  a.immediateExec(scene, second);
  EXPECT_EQ(mail, "second:go first:go inbox:go ");
  theMPGame.detachAllPlayers();
  a.immediateExec(scene, second);  // nobody plays: nothing
  EXPECT_EQ(mail, "second:go first:go inbox:go ");
}

TEST_F(Zones, ActorClass) {
  eRef<eBoxZone> loose(new eBoxZone(box(0, 0, 0, 1, 1, 1)));
  eRef<eRefMsg> msg(new eRefMsg("setActorClass", new eString2("Monster")));
  EXPECT_EQ(loose->send(loose, msg), 1);
  EXPECT_EQ(loose->getSensor()->actorClass, "Monster");

  eZone* z = zone();
  actor("monster", "Monster", {5, 5, -45});
  EXPECT_EQ(z->send(z, msg), 1);
  EXPECT_EQ(scene->indexOfChild(z), 0);  // back at its place
  frames();
  EXPECT_EQ(mail, "inbox:entered ");  // the sensor was registered anew
}

TEST_F(Zones, RecordsKeepTheClassFromVersion117) {
  scene = nullptr;  // a zone outside any scene: its sensor stays detached
  for (int version : {116, 117}) {
    const int boxes = eALBox::_InstanceCount;
    eRef<eBoxZone> z(new eBoxZone(box(1, 2, 3, 4, 5, 6)));
    z->getSensor()->actorClass = "Monster";
    eAction a(inbox, "entered", nullptr, 2, false);
    z->addEnterAction(a);
    eRef<eBoxZone> back(static_cast<eBoxZone*>(loadFromMemory(saveToMemory(z, version), 0, 149)));
    EXPECT_EQ(back->getSensor()->actorClass, version < 117 ? "Hero" : "Monster");
    EXPECT_EQ(back->box.max, ePoint3(4, 5, 6));
    EXPECT_TRUE(back->hasFlags(eNode::kMoved));
    EXPECT_EQ(eALBox::_InstanceCount, boxes + 2);  // the sensor the record replaced is gone
  }
}

// ---- Touch sensors ----

TEST_F(Zones, TouchFromAGrandchildRunsTheSensorsTable) {
  eTouchSensor* sensor = new eTouchSensor;
  scene->attachChild(sensor, -1);
  eGroup* group = new eGroup("group", sensor);
  eNode* leaf = new eNode("leaf", group);
  new eALBox(leaf, box(0, 0, 0, 1, 1, 1));
  LoggedActor* first = actor("first", "Hero", {900, 0, 0});
  LoggedActor* toucher = actor("toucher", "Hero", {0.5f, 0.5f, 0});
  theMPGame.attachPlayer(first, nullptr);
  theMPGame.attachPlayer(toucher, nullptr);
  eAction a(nullptr, "sensed", nullptr, 0, false);
  a.setTargetName("$hero");  // resolves to the receiver: the toucher
  sensor->getTable(eTouchSensor::kTouch).add(a);
  eAction b(inbox, "unsensed", nullptr, 0, false);
  sensor->getTable(eTouchSensor::kUntouch).add(b);

  toucher->getALBox()->touch(leaf, true);
  EXPECT_EQ(mail, "toucher:sensed ");
  toucher->getALBox()->touch(leaf, false);
  EXPECT_EQ(mail, "toucher:sensed inbox:unsensed ");

  EXPECT_EQ(sensor->sendv(sensor, "hide"), 1);  // anything else is the group's
  EXPECT_FALSE(sensor->hasFlags(eNode::kVisible));
}

TEST_F(Zones, TouchSensorRecordCounts) {
  eRef<eTouchSensor> s(new eTouchSensor);
  eArchive out;
  out.saveBegin(149, false);
  s->serialize(out);
  out.saveClose();
  const std::vector<u8> four = archiveBytes(out);

  std::vector<u8> two(four.begin(), four.end() - 8);
  two[two.size() - 12] = 2;
  eAction step(nullptr, "x", nullptr, 0, false);
  s->getTable(eTouchSensor::kSteppedOnto).add(step);
  s->getTable(eTouchSensor::kTouch).add(step);
  {
    eArchive in;
    eArchive::MemoryBlock block{0, two.data(), static_cast<u32>(two.size())};
    in.load(block.name());
    in.loadBegin(139, 149, false);
    s->serialize(in);
    in.loadClose();
  }
  EXPECT_TRUE(s->getTable(eTouchSensor::kTouch).actions.isEmpty());      // read: empty
  EXPECT_TRUE(s->getTable(eTouchSensor::kSteppedOnto).actions.isEmpty());  // not stored: emptied

  std::vector<u8> five = four;
  five[five.size() - 20] = 5;
  five.insert(five.end(), 4, 0);
  const eArchive::MemoryBlock block{0, five.data(), static_cast<u32>(five.size())};
  EXPECT_EXIT(
      {
        consoleToStderr();
        eArchive in;
        in.load(block.name());
        in.loadBegin(139, 149, false);
        s->serialize(in);
      },
      testing::ExitedWithCode(1), "touch sensor with 5 action tables \\(at most 4\\)");
}

}  // namespace
