#include "game/progress/ePersistentFloatRef.h"

#include <cstdio>
#include <iostream>

#include "foundation/console.h"
#include "foundation/errors.h"
#include "game/progress/eLevelList.h"
#include "foundation/natives/eEnumMsg.h"
#include "sdk/host/options.h"

E_REGISTER(ePersistentFloatRef, Float, 0xEEEF70A7);

namespace {

constexpr int kFloats = eGameProgress::kPersistentFloats;
constexpr int kFlags = eGameProgress::kPersistentBools;

// "-setpf<i>=<f>": the new-game value of persistent float i.
void setDefaultFloat(const eString& option) {
  int i = 0;
  float f = 0.0f;
  if (std::sscanf(*option + 6, "%i=%f", &i, &f) != 2) errorf("unable to parse %s", *option);
  if (i < 0 || i >= kFloats) errorf("%s: ID <%i> out of range. Valid range is [0..%i>", *option, i, kFloats);
  theGame.setDefaultFloat(i, f);
  std::cout << "setpf #" << i << " = " << f << eendl;
}

// "-setpb<i>": persistent flag i is set in new games.
void setDefaultBool(const eString& option) {
  int i = 0;
  if (std::sscanf(*option + 6, "%i", &i) != 1) errorf("unable to parse %s", *option);
  if (i < 0 || i >= kFlags) errorf("%s: ID <%i> out of range. Valid range is [0..%i>", *option, i, kFlags);
  theGame.setDefaultBool(i);
  std::cout << "setpb #" << i << " = 1" << eendl;
}

}  // namespace

namespace {
constexpr host::Option kPersistentFloatRefOptions[] = {
    {"-setpf", true, "-setpf<i>=<f>: persistent float i in new games"},
    {"-setpb", true, "-setpb<i>: persistent flag i set in new games"},
};
constexpr host::OptionTable kPersistentFloatRefOptionTable{"ePersistentFloatRef", kPersistentFloatRefOptions};
}  // namespace

const host::OptionTable& ePersistentFloatRef::optionTable() { return kPersistentFloatRefOptionTable; }

E_FEATURES(kPersistentFloatRefFeatures)
  E_IPROP("ID", ePersistentFloatRef, ID, 0),
E_FEATURES_END

int ePersistentFloatRef::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kPersistentFloatRefFeatures, self, Float::handler);
  if (const eString* option = optionOf(msg, kPersistentFloatRefOptionTable)) {
    if (option->startsWith("-setpf")) {
      setDefaultFloat(*option);
      return 1;
    }
    if (option->startsWith("-setpb")) {
      setDefaultBool(*option);
      return 1;
    }
  }
  auto* ref = static_cast<ePersistentFloatRef*>(self);
  if (ref) ref->syncDataFromPool();
  const int answer = Float::handler(self, msg);
  if (ref && answer != -1) ref->writeDataToPool();
  return answer;
}

void ePersistentFloatRef::checkID() {
  if (ID < 0 || ID >= kFloats) error("ID <%i> out of range. Valid range is [0..%i>", ID, kFloats);
}

void ePersistentFloatRef::syncDataFromPool() {
  checkID();
  value = theGame.getPersistentFloat(ID);
}

void ePersistentFloatRef::writeDataToPool() {
  checkID();
  theGame.setPersistentFloat(ID, value);
}

float ePersistentFloatRef::get() {
  syncDataFromPool();
  return value;
}

bool ePersistentFloatRef::getStatus(const eString& status, eObject* param) {
  syncDataFromPool();
  return Float::getStatus(status, param);
}
