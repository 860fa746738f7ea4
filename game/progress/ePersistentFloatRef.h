// ePersistentFloatRef: a Float whose value is one element of theGame's
// persistent float pool, chosen by its ID property (0 to 31). Every script
// message reads the element first and writes it back after, and every status
// test and read takes it fresh, so any number of gadgets with one ID, in any
// actors, share one value that outlives levels and goes into saves. An ID
// outside the pool is harmless until the first use, which is fatal.
//
// The class also claims the options that set the new-game defaults of the
// pools: "-setpf<i>=<f>" (persistent float i) and "-setpb<i>" (flag i).
//
//   ePersistentFloatRef keys;  keys.ID = 5;   // "keys" in two actors' scripts
//   keys.vhandler(&inc);                       // pool element 5 + 1
//   otherKeys.get();                           // the same element
#pragma once
#include "script/runtime/gadgets/Float.h"

namespace host {
struct OptionTable;
}
class ePersistentFloatRef : public Float {
 public:
  E_CLASS(ePersistentFloatRef)
  // The command-line options the class claims.
  static const host::OptionTable& optionTable();
  E_HANDLER()

  bool getStatus(const eString& status, eObject* param) override;
  float get() override;

  void syncDataFromPool();
  void writeDataToPool();

  int ID = 0;

 private:
  void checkID();
};

extern u32 ePersistentFloatRef_ClassID;
