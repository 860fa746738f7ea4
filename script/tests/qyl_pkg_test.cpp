// The script package's registration.
#include "script/qyl_pkg.h"

#include <gtest/gtest.h>

#include "script/runtime/Actor.h"
#include "script/runtime/gadgets/Anim.h"
#include "script/runtime/gadgets/Float.h"
#include "script/runtime/gadgets/Key.h"
#include "script/runtime/listing/PropDumper.h"
#include "script/runtime/gadgets/Rnd.h"
#include "script/runtime/StaticPool.h"
#include "script/runtime/gadgets/Timer.h"
#include "script/runtime/gadgets/eCollision.h"
#include "script/runtime/gadgets/eIntArray.h"

namespace {

TEST(QylRegistration, SumsTheClassIdentifiersOnceAndRegistersTheGlobalGadgets) {
  u32 sum = 0;
  for (const char* name : {"Actor", "State", "When", "Gadget", "Key", "Rnd", "Anim", "Timer", "Float", "SessionFloat",
                           "CommitableFloat", "AnimDumper", "StateDumper", "MsgDumper", "PropDumper", "eTurnCollisionOff",
                           "eIntArray", "eCollisionCylinder", "eCollisionSphere", "eCollisionMesh"})
    sum += eTypeInfo::getTypeInfoByName(name)->getUID();
  const int gadgets = theStaticPool.getGadgetCount();
  EXPECT_EQ(qylRegistration(), static_cast<int>(sum));
  EXPECT_EQ(qylRegistration(), 0);
  EXPECT_EQ(theStaticPool.getGadgetCount(), gadgets + 2);
  EXPECT_EQ(theStaticPool.getGadget(theStaticPool.findGadget(eString("key"))), &theKey);
  EXPECT_EQ(theStaticPool.getGadget(theStaticPool.findGadget(eString("rnd"))), &theRnd);
  EXPECT_EQ(theStaticPool.findGadget(&theKey) + 1, theStaticPool.findGadget(&theRnd));
}

}  // namespace
