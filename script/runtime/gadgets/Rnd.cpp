#include "script/runtime/gadgets/Rnd.h"

#include <iostream>

#include "foundation/console.h"
#include "foundation/saturatedInt.h"
#include "foundation/natives/eEnumMsg.h"
#include "foundation/eRnd.h"

E_REGISTER(Rnd, Gadget, 0x20004);

Rnd theRnd;

Rnd::Rnd() {
  setName(eString("rnd"));
  if (this == &theRnd) mkRef();  // the static object is never freed
}

void Rnd::chooseNumber(float range) {
  for (int draw = 1;; ++draw) {
    const int k = saturatedInt(range * eRnd::ranf());
    if (draw >= kMinDraws && k != _choosenNumber) {
      _choosenNumber = k;
      return;
    }
    if (draw == kMaxDraws) {
      warn("Rnd::chooseNumber(%g): no number other than %i in %i draws.", static_cast<double>(range), _choosenNumber,
           kMaxDraws);
      return;
    }
  }
}

bool Rnd::getStatus(const eString& status, eObject* param) {
  if (const eFloat* box = objectAs<eFloat>(param)) {
    if (status == "random") return box->value * eRnd::ranf() <= 1.0f;
    if (status == "isChoosenNumber") return saturatedInt(box->value) == _choosenNumber;
  }
  return Gadget::getStatus(status, param);
}

E_FEATURES(kRndFeatures)
  E_MSG("chooseNumber", eFloat),
  E_MSG("printChosenNumber"),
  E_STATUS("random", eFloat),
  E_STATUS("isChoosenNumber", eFloat),
E_FEATURES_END

int Rnd::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kRndFeatures, self, Gadget::handler);
  Rnd* r = static_cast<Rnd*>(self);
  if (msg->equals("printChosenNumber")) {
    std::cout << "Rnd::_choosenNumber : " << r->_choosenNumber << eendl;
    return 1;
  }
  if (msg->equals("chooseNumber"))
    if (const eFloat* box = objectAs<eFloat>(paramOf(msg))) {
      r->chooseNumber(box->value);
      return 1;
    }
  return Gadget::handler(self, msg);
}
