// Exploding pieces: the class-wide angle, the two draws of a throw, and the
// rigid state a piece starts from.
#include <gtest/gtest.h>

#include <cmath>

#include "ai/physics/eExploadingPieces.h"
#include "ai/tests/physicsKit.h"
#include "foundation/eRnd.h"
#include "game/levels/tests/levelKit.h"

using levelKit::at;
using physicsKit::Body;

namespace {

std::function<void(heroKit::Gadgets&)> piece(bool rigid) {
  return [=](heroKit::Gadgets& g) {
    g.declare("body", &eExploadingPieces::_TypeInfo).set("useRigidBodyDynamics", rigid);
  };
}

bool finitePoint(const ePoint3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

TEST(ExplodingPieces, PiecesSpreadByTheAngleStepAndDrawTwiceEach) {
  levelKit::Level level;
  Body b(level.scene, at(levelKit::kFlat, 0, 0, 200), piece(false));
  eExploadingPieces* p = b.gadget<eExploadingPieces>();
  p->restart();
  const float want[] = {0, 95, 190, 285, 20};
  for (float degrees : want) {
    EXPECT_FLOAT_EQ(eExploadingPieces::angle, degrees);
    p->baseThrowVector = ePoint3(0, -1, 0);
    const u32 seed = eRnd::randomSeed;
    p->throwObject(10);
    eRnd::randomSeed = seed;
    eRnd::ranf();
    const float speed = 10.0f * (0.7f + 0.4f * eRnd::ranf());
    EXPECT_EQ(eRnd::randomSeed, seed * 214013u * 214013u + 2531011u * 214013u + 2531011u) << degrees;
    EXPECT_NEAR(p->_velocity.length(), speed, 1e-4f) << degrees;
    // The horizontal turn from the base vector.
    const float c = ePoint3(0, -1, 0) % p->_velocity.normalize();
    EXPECT_NEAR(c, std::cos(degrees * 0.017453292f), 1e-3f) << degrees;
    // The piece faces its flight: its forward axis -Y along the velocity.
    const ePoint3 forward = b.actor->getLocalSRP().rotation * ePoint3(0, -1, 0);
    EXPECT_NEAR(forward % p->_velocity.normalize(), 1.0f, 1e-3f) << degrees;
    EXPECT_TRUE(p->_active);
  }
}

TEST(ExplodingPieces, AZeroBaseVectorLeavesAnActivePieceAtRest) {
  levelKit::Level level;
  Body b(level.scene, at(levelKit::kFlat, 0, 0, 200), piece(false));
  eExploadingPieces* p = b.gadget<eExploadingPieces>();
  p->baseThrowVector = ePoint3(0, 0, 0);
  p->throwObject(10);
  EXPECT_EQ(p->_velocity, ePoint3(0, 0, 0));
  EXPECT_TRUE(p->_active);
}

TEST(ExplodingPieces, ARigidPieceStartsFromItsOwnTurnedFrame) {
  levelKit::Level level;
  Body b(level.scene, at(levelKit::kFlat, 0, 0, 400), piece(true));
  eExploadingPieces* p = b.gadget<eExploadingPieces>();
  p->restart();
  p->throwObject(10);
  p->throwObject(10);  // the second piece leaves at 95 degrees
  const ePoint3 world = eThrowableObject::localToWorld(p->_orientation, p->_linearVelocity);
  EXPECT_NEAR((world - p->_velocity).length(), 0.0f, 1e-4f);
  EXPECT_FLOAT_EQ(p->_invMassMatrix(0, 0), 1.0f);
  for (int f = 0; f < 5; ++f) b.step<eExploadingPieces>(1.0f);
  EXPECT_TRUE(finitePoint(b.position()));
  EXPECT_TRUE(finitePoint(p->_linearVelocity));
}

// A slow piece that lands and rolls on the floor: the friction at each
// contact may stop the contact point's sliding but never turn it back, so
// the spin dies out instead of rocking from one contact to the next.
TEST(ExplodingPieces, ARigidPieceRollingOnTheFloorStopsSpinning) {
  for (u32 seed = 1; seed <= 12; ++seed) {
    levelKit::Level level;
    Body b(level.scene, at(levelKit::kFlat, 0, 0, 100), piece(true));
    eExploadingPieces* p = b.gadget<eExploadingPieces>();
    p->restart();
    eRnd::randomSeed = seed;
    p->baseThrowVector = ePoint3(0, -1, 1);
    for (int piece = 0; piece < 3; ++piece) p->throwObject(2);  // the third piece leaves at 190 degrees
    physicsKit::events();
    std::string heard;
    for (int frame = 0; frame < 300 && heard.empty(); ++frame) {
      b.step<eExploadingPieces>(1.0f);
      heard = physicsKit::events();
    }
    EXPECT_LT(p->_angularVelocity.length(), eThrowableObject::kIdleSpin) << seed;
  }
}
