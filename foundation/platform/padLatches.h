// One face button's release latch (the others keep theirs): after the call
// the button, while still held, reads as released until it has been let go
// once (see clearAndWaitForReleaseOfQuadCircleTriCross in eInputManager.h,
// which does so for all four, and updateKeyReleased, which applies them).
#pragma once
#include "sdk/types.h"

void waitForReleaseOf(u32 faceButton);
