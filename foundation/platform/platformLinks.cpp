// The platform layer's links into the file system.
#include "foundation/platform/platformLinks.h"

#include "foundation/eFSRaw.h"
#include "foundation/platform/egcn_reset.h"

// The disc-error loop keeps the reset and power buttons working while it waits.
void installPlatformLinks() {
  eFSRaw::setRestartLink({.checkRestartDemand = egcn_reset::checkRestartDemand});
}

