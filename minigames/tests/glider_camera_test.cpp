// The glider race's camera: the eye on the tube curve targetDist from the
// glider's tube point, both eye and look-at point following the glider
// across the tube by four tenths, nothing along it; the refused set-ups.
#include <gtest/gtest.h>

#include "foundation/tests/deathTest.h"
#include "minigames/tests/gliderKit.h"
#include "minigames/vehicles/eGliderCameraCtrl.h"

namespace {

using namespace gliderKit;

struct Watched : Flight {
  Watched()
      : Flight(longTube, true, [](heroKit::Gadgets& g) { g.declare("cam", &eGliderCameraCtrl::_TypeInfo); }) {
    cam = static_cast<eGliderCameraCtrl*>(actor->findGadget(&eGliderCameraCtrl::_TypeInfo));
    cam->restart();
  }
  eGliderCameraCtrl* cam = nullptr;
};

TEST(GliderCamera, EyeOnTheTubeFollowingAcrossNotAlong) {
  Watched w;
  const struct {
    ePoint3 offset;  // of the glider from its tube point
    ePoint3 moved;   // of eye and look-at point
  } cases[] = {{{0, 0, 0}, {0, 0, 0}},
               {{0, 1000, 0}, {0, 400, 0}},
               {{0, 0, -1000}, {0, 0, -400}},
               {{300, 0, 0}, {0, 0, 0}},
               {{-200, -500, 250}, {0, -200, 100}}};
  for (const auto& c : cases) {
    w.cam->restart();
    w.glider->_tubePoint = ePoint3(2000, 0, 0);
    w.glider->_tubeDir = kAlongX;
    w.place(ePoint3(2000, 0, 0) + c.offset, ePoint3(0, 0, 0));
    w.cam->update(1.0f);
    const ePoint3 look = w.cam->getLookAtPt() - ePoint3(2000, 0, 0);
    const ePoint3 eye = w.cam->eye - ePoint3(400, 0, 0);  // behind, from the curve's start
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(look[i], c.moved[i], 1e-2f) << c.offset;
      EXPECT_NEAR(eye[i], c.moved[i], 0.5f) << c.offset;
    }
  }
  // A new distance counts from the next frame.
  w.cam->targetDist = 1000;
  w.cam->update(1.0f);
  EXPECT_NEAR(w.cam->eye.x, 1000, 0.5f);
  EXPECT_TRUE(w.cam->findFloor());
  EXPECT_EQ(w.cam->tracePoint, w.position());
}

TEST(GliderCamera, RefusedSetUps) {
  EXPECT_DEATH(
      {
        consoleToStderr();
        Flight f(
            [](railKit::Rails& r) {
              longTube(r);
              r.add({{0, 0, 0}, {10, 0, 0}});
            },
            true, [](heroKit::Gadgets& g) { g.declare("cam", &eGliderCameraCtrl::_TypeInfo); });
      },
      "'rura_spline': Tylko jeden 'subspline' jest obs");
}

}  // namespace
