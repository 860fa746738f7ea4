#include "sdk/demo/demo.h"

void DEMOPadInit() {}
