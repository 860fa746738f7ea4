#include "script/qyl_pkg.h"

#include "script/runtime/Actor.h"
#include "script/runtime/gadgets/Anim.h"
#include "script/runtime/gadgets/Float.h"
#include "script/runtime/Fnct.h"
#include "script/runtime/gadgets/Key.h"
#include "script/runtime/listing/PropDumper.h"
#include "script/runtime/gadgets/Rnd.h"
#include "script/runtime/StaticPool.h"
#include "script/runtime/gadgets/Timer.h"
#include "script/runtime/When.h"
#include "script/runtime/gadgets/eCollision.h"
#include "script/runtime/gadgets/eIntArray.h"

int qylRegistration() {
  static bool first = true;
  if (!first) return 0;
  first = false;
  const u32 sum = Actor_ClassID + State_ClassID + When_ClassID + Gadget_ClassID + Key_ClassID + Rnd_ClassID +
                  Anim_ClassID + Timer_ClassID + Float_ClassID + SessionFloat_ClassID + CommitableFloat_ClassID +
                  AnimDumper_ClassID + StateDumper_ClassID + MsgDumper_ClassID + PropDumper_ClassID +
                  eTurnCollisionOff_ClassID + eIntArray_ClassID + eCollisionCylinder_ClassID +
                  eCollisionSphere_ClassID + eCollisionMesh_ClassID;
  theStaticPool.registerGadget(&theKey);
  theStaticPool.registerGadget(&theRnd);
  return static_cast<int>(sum);
}
