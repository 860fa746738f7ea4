// The particle package's registration: once only, the sine table, the
// unsigned identifier sum and the two pool gadgets in order.
#include "fx/particleRegistration.h"

#include <gtest/gtest.h>

#include "fx/ambient/eRain.h"
#include "fx/effects/eElectricity.h"
#include "fx/effects/eFSSprite.h"
#include "fx/effects/eMarks.h"
#include "fx/effects/eOMB.h"
#include "fx/particles/eLisajoux.h"
#include "fx/particles/eParticleCtrl.h"
#include "script/runtime/StaticPool.h"

namespace {

int poolIndex(Gadget* g) {
  for (int i = 0; i < theStaticPool.getGadgetCount(); ++i)
    if (theStaticPool.getGadget(i) == g) return i;
  return -1;
}

TEST(ParticleRegistration, RunsOnceFillsTheSineTableAndPoolsTheSpriteThenTheBlur) {
  particleRegistration();
  const int gadgets = theStaticPool.getGadgetCount();
  const float entry = ePrtLookUp::sinfTbl[1234];
  EXPECT_EQ(particleRegistration(), 0) << "a later call does nothing";
  EXPECT_EQ(theStaticPool.getGadgetCount(), gadgets);
  EXPECT_EQ(ePrtLookUp::sinfTbl[1234], entry);
  EXPECT_FLOAT_EQ(ePrtLookUp::sinfTbl[900], 1.0f);
  EXPECT_EQ(ePrtLookUp::sinfTbl[0], 0.0f);
  EXPECT_NEAR(ePrtLookUp::sinfTbl[4499], 0.9999985f, 1e-6f) << "449.9 degrees";
  EXPECT_EQ(ePrtLookUp::sinfTbl[4500], 0.0f) << "the upper half stays zero";
  const int sprite = poolIndex(&theFSSprite);
  ASSERT_GE(sprite, 0);
  EXPECT_EQ(poolIndex(&theFSMB), sprite + 1);
}

TEST(ParticleRegistration, TheIdentifierSumWrapsAndCountsTheEffectGadgets) {
  // The identifiers are the type uids; their sum passes 2^32, so it is
  // taken modulo 2^32.
  EXPECT_EQ(eOMB_ClassID, 0xffeef789u);
  EXPECT_EQ(eRain_ClassID, 0x323A7F8u);
  const u32 sum = particleClassIdSum();
  u64 wide = 0;
  for (u32 id : {eMarkModifier_ClassID, eMarks_ClassID, eRain_ClassID, eLisajoux_ClassID, eElectricity_ClassID,
                 eElectricityModyfier_ClassID, eOMB_ClassID})
    wide += id;
  EXPECT_GT(wide, u64(0xFFFFFFFF)) << "the effect gadgets alone pass 32 bits";
  // The package's 33 classes by their uids, from the particle set to the
  // skin manager: 0x70386D5CA in all, 0x0386D5CA in 32 bits. A class left
  // out, counted twice or registered under another uid changes it.
  EXPECT_EQ(sum, 0x0386D5CAu);
}

}  // namespace
