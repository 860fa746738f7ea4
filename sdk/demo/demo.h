// DEMO: of the SDK's demo library only the pad set-up is ours; the remotes are
// served by WPAD and KPAD.
#pragma once

void DEMOPadInit();
