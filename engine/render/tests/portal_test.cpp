// Portal visibility: the sets seen from the observer through the portals that
// stay on screen, and the masks of points and spheres.
#include "engine/render/tests/sceneDrawKit.h"

namespace {

using namespace sceneDrawKit;

constexpr u32 kAll = 0xFFFFFFFF;

ePlaneSet planes(std::initializer_list<ePlane> list) {
  ePlaneSet s;
  for (const ePlane& p : list) s.planes.add(p);
  return s;
}

// A square portal across y = at, corners x and z within ±half around x = cx.
ePortal portal(int side0, int side1, float at, float half, float cx = 0) {
  ePortal p;
  p.side0 = s8(side0), p.side1 = s8(side1);
  p.corners[0] = {cx - half, at, -half};
  p.corners[1] = {cx + half, at, -half};
  p.corners[2] = {cx + half, at, half};
  p.corners[3] = {cx - half, at, half};
  return p;
}

void addSet(eScene& s, ePlaneSet volume, std::initializer_list<u8> portals) {
  eVisSet& set = *new (s.visSets) eVisSet;
  set.localizer.sets.add(volume);
  for (u8 p : portals) set.portals.add(p);
}

// Three slabs along the view: set 0 up to y = 100, set 1 from 100 to 200,
// set 2 from 200 on, joined by portal 0 at y = 100 and portal 1 at y = 200.
struct Portals : SceneTest {
  void SetUp() override {
    SceneTest::SetUp();
    addSet(*scene, planes({{{0, -1, 0}, 100}}), {0});
    addSet(*scene, planes({{{0, 1, 0}, -100}, {{0, -1, 0}, 200}}), {0, 1});
    addSet(*scene, planes({{{0, 1, 0}, -200}}), {1});
    scene->portals.add(portal(0, 1, 100, 20));
    scene->portals.add(portal(1, 2, 200, 40));
  }
  u32 eval() {
    dc.beginFrame(obs);
    const u32 m = scene->evalVis(&dc);
    dc.endFrame();
    return m;
  }
};

TEST_F(Portals, TheWalkThroughOpenPortalsOnScreen) {
  const struct {
    const char* what;
    void (*change)(Portals&);
    u32 expected;
  } cases[] = {
      {"a chain of open portals on screen", [](Portals&) {}, 0b111},
      {"the first portal closed", [](Portals& t) { t.scene->portals[0].open = 0; }, 0b001},
      {"the second portal closed", [](Portals& t) { t.scene->portals[1].open = 0; }, 0b011},
      {"only bit 0 opens", [](Portals& t) { t.scene->portals[0].open = 2; }, 0b001},
      {"portals behind the camera", [](Portals& t) { t.obs->setPitchYaw(0, 180); }, 0b001},
      {"a portal beyond the far plane", [](Portals& t) { t.obs->setRange(32, 150); }, 0b011},
      {"a portal outside the rectangle narrowed by the first",
       [](Portals& t) {
         t.scene->portals[0] = portal(0, 1, 100, 5);
         t.scene->portals[1] = portal(1, 2, 200, 20, 80);
       },
       0b011},
      {"a portal crossed twice on one path",
       [](Portals& t) {
         t.scene->portals[0].side0 = 1, t.scene->portals[0].side1 = 2;
         t.scene->visSets[1].portals.pop();
       },
       0b111},
      {"a self-masking portal is crossed once per path",
       [](Portals& t) {
         t.scene->portals[0].side0 = 1, t.scene->portals[0].side1 = 2;
         t.scene->portals[0].mask = 1;
         t.scene->visSets[1].portals.pop();
       },
       0b011},
      {"two sets hold the eye: their walks are ORed",
       [](Portals& t) { addSet(*t.scene, planes({}), {}); }, 0b1111},
      {"outside every set",
       [](Portals& t) {
         t.scene->visSets.pop();
         t.obs->setPos({0, 1000, 0});
       },
       kAll},
      {"an orthographic observer", [](Portals& t) { t.obs->setOrtho(-100, 100, -100, 100); }, kAll},
      {"no sets", [](Portals& t) { t.scene->visSets.empty(); }, kAll},
  };
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    c.change(*this);
    EXPECT_EQ(eval(), c.expected) << c.what;
  }
}

TEST_F(Portals, DebugKeys) {
  theVisMask = 0x1234;
  {
    KeyOn freeze('i');
    EXPECT_EQ(eval(), 0x1234u) << "'i' keeps the previous frame's mask";
  }
  {
    KeyOn all('E');
    EXPECT_EQ(eval(), kAll);
  }
  {
    KeyOn last('0');
    EXPECT_EQ(eval(), 0x80000000u);
  }
  draw();
  EXPECT_EQ(theVisMask, 0b111u) << "drawing stores the frame's mask";
}

TEST_F(Portals, PointsSpheresAndNodeMasks) {
  const struct {
    ePoint3 p;
    float radius;
    u32 point, sphere;
  } cases[] = {
      {{0, 50, 0}, 10, 0b001, 0b001},
      {{0, 95, 0}, 10, 0b001, 0b011},
      {{0, 100, 0}, 0, 0b011, 0b011},
      {{0, 250, 0}, 100, 0b100, 0b110},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(scene->evalPtVisMask(c.p), c.point) << c.p;
    EXPECT_EQ(scene->evalSphVisMask({c.p, c.radius}), c.sphere) << c.p;
  }
  // A localizer is the union of its plane sets; a set without planes holds everything.
  eLocalizer corner;
  corner.sets.add(planes({{{-1, 0, 0}, 0}}));
  corner.sets.add(planes({{{0, -1, 0}, 0}, {{0, 0, -1}, 0}}));
  EXPECT_TRUE(corner.isPtInside({-1, 5, 5}));
  EXPECT_TRUE(corner.isPtInside({1, -1, -1}));
  EXPECT_FALSE(corner.isPtInside({1, -1, 1}));
  EXPECT_TRUE(corner.isSphInsideOrCrossing({{1, -1, 1}, 1}));
  EXPECT_FALSE(eLocalizer().isPtInside({0, 0, 0}));
  eLocalizer all;
  all.sets.add(ePlaneSet());
  EXPECT_TRUE(all.isPtInside({1e6f, 0, 0}));

  eRef<eNode> n = new eNode;
  enableVisMaskBit(n, 0b10);
  EXPECT_EQ(n->getVisMask(), 0b10u) << "visible everywhere becomes exactly the bits";
  enableVisMaskBit(n, 0b100);
  EXPECT_EQ(n->getVisMask(), 0b110u);
}

}  // namespace
