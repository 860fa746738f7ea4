// Key: the developer keyboard's toggle keys as script statuses. The status
// named by a one-character string (" " to DEL, 96 of them) is true once after
// the key was toggled an odd number of times: reading it clears the count,
// so each toggle is seen once. The global gadget theKey ("key") serves every
// script; a Key answers its clone with itself.
//
//   if (key.status("g")) godMode = !godMode;
#pragma once
#include "foundation/natives/Gadget.h"

class Key : public Gadget {
 public:
  E_CLASS(Key)
  E_HANDLER()
  Key();
  eObject* clone(eCloner&) override { return this; }
  bool getStatus(const eString& status, eObject* param) override;
};

extern u32 Key_ClassID;
extern Key theKey;
