#include "script/runtime/gadgets/Key.h"

#include "engine/scene/eKeyToggles.h"
#include "foundation/natives/eEnumMsg.h"

E_REGISTER(Key, Gadget, 0x20003);

Key theKey;

namespace {

constexpr int kFirstKey = 32;
constexpr int kKeys = 96;

// The status names: each key's character and a terminator.
struct KeyNames {
  char names[kKeys][2];
  constexpr KeyNames() : names() {
    for (int i = 0; i < kKeys; ++i) names[i][0] = static_cast<char>(kFirstKey + i);
  }
};
constexpr KeyNames kKeyNames;

}  // namespace

Key::Key() {
  setName(eString("key"));
  if (this == &theKey) mkRef();  // the static object is never freed
}

bool Key::getStatus(const eString& status, eObject* param) {
  if (status.length() != 1) return Gadget::getStatus(status, param);
  const int c = static_cast<unsigned char>((*status)[0]);
  if (!eisKeyToggled(c)) return false;
  esetKeyToggleCount(c, 0);
  return true;
}

int Key::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) {
    for (const auto& n : kKeyNames.names) e->enumStatus(n, nullptr);
    return 1;
  }
  return Gadget::handler(self, msg);
}
