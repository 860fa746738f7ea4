// Both vehicle races from start to finish on courses built in code, steered
// by a scripted remote, run twice: where the vehicle is at given frames and
// what it heard must match the table both times, and stay finite.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "minigames/tests/dogKit.h"
#include "minigames/tests/gliderKit.h"

namespace {

struct Checkpoint {
  int frame;
  ePoint3 at;  // within kSlack of it
};
constexpr float kSlack = 2.0f;

bool finitePoint(const ePoint3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// The remote's sideways tilt by frame: straight, left, right, straight.
float steerAt(int frame) { return frame < 60 ? 0.0f : frame < 110 ? 0.5f : frame < 160 ? -0.5f : 0.0f; }

struct DogRun {
  std::vector<ePoint3> at;  // at the checkpoints
  std::string heard, dogsHeard;
};

DogRun runDogRace(const std::vector<Checkpoint>& table) {
  dogKit::Options o;
  o.maxVelocityXY = 40;
  o.end = ePoint3(10500, 0, 0);
  dogKit::Race r(dogKit::straight(14000, {{3000, "+a"}, {5000, "-b"}, {6000, "+c"}, {7000, "skok"}, {9000, "koniec"}}),
                 o);
  DogRun run;
  size_t next = 0;
  for (int frame = 1; frame <= 700; ++frame) {
    r.tilt(steerAt(frame), 1);
    r.frame();
    std::string journal = scriptKit::take();
    const std::string heard = dogKit::events(motionKit::heard(journal, "cart")), dogs = motionKit::heard(journal, "+piesek");
    if (!heard.empty()) run.heard += (run.heard.empty() ? "" : " ") + heard;
    if (!dogs.empty()) run.dogsHeard += (run.dogsHeard.empty() ? "" : " ") + dogs;
    EXPECT_TRUE(finitePoint(r.position())) << frame;
    if (next < table.size() && table[next].frame == frame) run.at.push_back(r.position()), ++next;
    if (!finitePoint(r.position())) break;
  }
  return run;
}

TEST(VehicleRace, DogCartRaceByTheTable) {
  const std::vector<Checkpoint> table = {
      {50, {2358.02f, 0.0f, 0.73f}},        {150, {6361.18f, -70.01f, 3.57f}},
      {300, {11303.46f, 75.14f, 0.53f}},     {450, {11676.60f, 110.65f, 0.74f}},
      {700, {11706.83f, 112.32f, 0.71f}},
  };
  for (int pass = 0; pass < 2; ++pass) {
    const DogRun run = runDogRace(table);
    EXPECT_EQ(run.heard, "breakSmycz raceAccomplished raceFinished") << pass;
    EXPECT_EQ(run.dogsHeard.substr(0, 4), "skok") << pass;
    ASSERT_EQ(run.at.size(), table.size()) << pass;
    for (size_t i = 0; i < table.size(); ++i)
      EXPECT_LT((run.at[i] - table[i].at).length(), kSlack) << pass << " frame " << table[i].frame << " " << run.at[i];
  }
}

TEST(VehicleRace, GliderRaceByTheTable) {
  const std::vector<Checkpoint> table = {
      {50, {10142.72f, 0, -318.46f}},       {100, {19066.27f, -888.43f, -191.02f}},
      {150, {20220.18f, -598.92f, -2875.18f}}, {200, {21754.65f, -215.02f, -7448.88f}},
      {250, {21550.35f, 608.60f, -12161.89f}},
  };
  for (int pass = 0; pass < 2; ++pass) {
    gliderKit::Flight f([](railKit::Rails& r) { r.add({{0, 0, 0}, {10000, 0, 0}, {20000, 0, 0}}); });
    f.glider->maxVelocityXY = 150;
    std::string heard;
    std::vector<ePoint3> at;
    size_t next = 0;
    for (int frame = 1; frame <= 250; ++frame) {
      f.tilt(steerAt(frame), 0, 0.7f, 0.9f);
      const std::string now = dogKit::events(f.frames(1));
      if (!now.empty()) heard += (heard.empty() ? "" : " ") + now;
      EXPECT_TRUE(finitePoint(f.position())) << frame;
      if (next < table.size() && table[next].frame == frame) at.push_back(f.position()), ++next;
    }
    EXPECT_EQ(heard, "raceFinished") << pass;
    ASSERT_EQ(at.size(), table.size()) << pass;
    for (size_t i = 0; i < table.size(); ++i)
      EXPECT_LT((at[i] - table[i].at).length(), kSlack) << pass << " frame " << table[i].frame << " " << at[i];
  }
}

}  // namespace
