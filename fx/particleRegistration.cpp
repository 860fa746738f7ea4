#include "fx/particleRegistration.h"

void particleRegistration() {
  static bool registered = false;
  if (registered) return;
  registered = true;
}
