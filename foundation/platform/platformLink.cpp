#include "foundation/platform/platformLink.h"

constinit ePlatformLink thePlatformLink{};
