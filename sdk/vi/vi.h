// VI: video output. The retrace is the stand-in's main pump point: each
// VIWaitForRetrace is one field of the clock (1/60 s, 1/50 s for PAL).
#pragma once
#include "sdk/gx/gxrendermode.h"
#include "sdk/types.h"

// TV formats as VIGetTvFormat reports them.
enum : u32 {
  VI_NTSC = 0,
  VI_PAL = 1,
  VI_MPAL = 2,
  VI_DEBUG = 3,
  VI_DEBUG_PAL = 4,
  VI_EURGB60 = 5,
};

// Fields as VIGetNextField reports them.
enum : u32 {
  VI_FIELD_BELOW = 0,
  VI_FIELD_ABOVE = 1,
};

void VIInit();
void VIConfigure(const GXRenderModeObj* rm);
// The TV format from the host settings, whatever its value.
u32 VIGetTvFormat();

// Pending settings: they take effect at the retrace after the next VIFlush.
void VISetNextFrameBuffer(void* xfb);
void VISetBlack(BOOL black);
void VIFlush();

// Advances one field, delivers what is due (host::pump) and presents the shown
// frame buffer, or black. In real time it sleeps to the next field boundary.
void VIWaitForRetrace();
u32 VIGetRetraceCount();
u32 VIGetNextField();
void* VIGetCurrentFrameBuffer();  // the buffer on screen now
