// eContactNotifier: a script gadget that turns a physics frame's left, right
// and front contact flags into script events, and can turn the character
// while a side contact lasts. The physics frame brackets its collision
// response with it:
//
//   notifier->beginContact();              // previous = current, current = 0
//   ... collision response (may set contacts) ...
//   notifier->endContact(newSRP.rotation);  // events; maybe a turn
//
// A contact raises its event ("leftContact", "rightContact", "frontContact")
// in the frame whose endContact first sees its bit, and the event of the same
// name with "Off" appended in the first frame that no longer sees it; the
// console gets a line with each event's name. With allowRotationModification
// the rotation turns by rotationStep degrees per scene frame about the up
// axis: +step while the left contact lasts, else -step while the right one
// does; the turn is quantised to 1/65536 of a turn and multiplies the
// rotation from the left.
//
// Nothing in the system sets the contact bits yet: beginContact clears them
// every frame, so the statuses stay false and no event is raised.
#pragma once
#include "foundation/eQuat.h"
#include "foundation/natives/Gadget.h"

class eContactNotifier : public Gadget {
 public:
  E_CLASS(eContactNotifier)
  E_HANDLER()

  enum : u32 { kLeft = 0x1, kRight = 0x2, kFront = 0x10 };

  bool getStatus(const eString& name, eObject* param) override;
  // Clears both contact words.
  void restart() override;

  void beginContact();
  void endContact(eQuat& rotation);

  u32 contacts = 0;
  u32 prevContacts = 0;
  float frontAngleThreshold = 30.0f;  // declared for scripts; read by nothing
  bool allowRotationModification = false;
  float rotationStep = 3.0f;  // degrees per scene frame
};

extern u32 eContactNotifier_ClassID;
