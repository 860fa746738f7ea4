#include "foundation/platform/demoInit.h"

#include "foundation/platform/gcn_malloc.h"
#include "foundation/platform/gle.h"
#include "sdk/demo/demo.h"
#include "sdk/dvd/dvd.h"
#include "sdk/os/os.h"
#include "sdk/vi/vi.h"

GXRenderModeObj* Rmode = nullptr;
GXRenderModeObj Rmodeobj;
bool isNTSC = true;
void* DemoFrameBuffer1 = nullptr;
void* DemoFrameBuffer2 = nullptr;
void* DemoCurrentBuffer = nullptr;
void* DemoFifoBuffer = nullptr;
GXFifoObj* DemoFifoObj = nullptr;
bool DemoFirstFrame = true;
int FramerateDivider = 1;
u32 PrevRetraceCount = 0;
float lastVU1Time = 0.0f;
float lastVSyncTime = 0.0f;

void DEMOInitCW(GXRenderModeObj* mode) { DEMOInit_Real(mode); }

void DEMOInit_Real(GXRenderModeObj* mode) {
  DVDInit();
  VIInit();
  DEMOPadInit();
  DEMOSetRenderMode(mode);
  DEMOConfigureMem();
  DemoFifoBuffer = OSMem1Alloc(kFifoBytes);
  DemoFifoObj = GXInit(DemoFifoBuffer, kFifoBytes);
  DEMOInitGX();
  DEMOStartVI();
}

void DEMOSetRenderMode(GXRenderModeObj* mode) {
  if (mode) {
    Rmodeobj = *mode;
  } else {
    const u32 format = VIGetTvFormat();
    switch (format) {
      case VI_NTSC: mode = &GXNtsc480IntDf; break;
      case VI_PAL: mode = &GXPal528IntDf; break;
      case VI_MPAL: mode = &GXMpal480IntDf; break;
      case VI_EURGB60: mode = &GXEurgb60Hz480IntDf; break;
      default: OSPanic("demoInit.cpp", __LINE__, "DEMOInit: invalid TV format\n");
    }
    isNTSC = format != VI_PAL;
    GXAdjustForOverscan(mode, &Rmodeobj, 0, 0);
  }
  Rmode = &Rmodeobj;
}

void DEMOConfigureMem() {
  DemoFrameBuffer1 = OSMem1Alloc(kFrameBufferBytes);
  DemoFrameBuffer2 = OSMem1Alloc(kFrameBufferBytes);
  DemoCurrentBuffer = DemoFrameBuffer2;
}

void DEMOInitGX() {
  const u16 width = Rmode->fbWidth, efbHeight = Rmode->efbHeight;
  GXSetViewport(0.0f, 0.0f, width, efbHeight, 0.0f, 1.0f);
  GXSetScissor(0, 0, width, efbHeight);
  const u32 lines = GXSetDispCopyYScale(GXGetYScaleFactor(efbHeight, Rmode->xfbHeight));
  GXSetDispCopySrc(0, 0, width, efbHeight);
  GXSetDispCopyDst(width, static_cast<u16>(lines));
  GXSetCopyFilter(Rmode->aa, Rmode->sample_pattern, GX_TRUE, Rmode->vfilter);
  GXSetDispCopyGamma(GX_GM_1_0);
  if (Rmode->aa)
    GXSetPixelFmt(GX_PF_RGB565_Z16, GX_ZC_LINEAR);
  else
    GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
  GXCopyDisp(DemoCurrentBuffer, GX_TRUE);
}

void DEMOStartVI() {
  VIConfigure(Rmode);
  VISetNextFrameBuffer(DemoFrameBuffer1);
  DemoCurrentBuffer = DemoFrameBuffer2;
  VIFlush();
  VIWaitForRetrace();
  if (Rmode->viTVmode & 1) VIWaitForRetrace();
}

GXRenderModeObj* DEMOGetRenderModeObj() { return Rmode; }
void* DEMOGetCurrentBuffer() { return DemoCurrentBuffer; }

void DEMOBeforeRender() {
  // Field rendering draws every other line: the viewport moves half a line
  // down for the lower field.
  const float top = Rmode->field_rendering && VIGetNextField() == VI_FIELD_BELOW ? -0.5f : 0.0f;
  GXSetViewport(0.0f, top, Rmode->fbWidth, Rmode->efbHeight, 0.0f, 1.0f);
  GXInvalidateVtxCache();
  GXInvalidateTexAll();
}

void DEMODoneRenderMW(bool) {
  GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
  GXSetColorUpdate(GX_TRUE);
  GXCopyDisp(DemoCurrentBuffer, GX_TRUE);
  u64 start = timerStart();
  GXDrawDone();
  lastVU1Time = timerStop(start);
  start = timerStart();
  DEMOSwapBuffers();
  lastVSyncTime = timerStop(start);
}

void DEMOSwapBuffers() {
  VISetNextFrameBuffer(DemoCurrentBuffer);
  if (DemoFirstFrame) {
    VISetBlack(FALSE);
    DemoFirstFrame = false;
  }
  VIFlush();
  VIWaitForRetrace();
  if (FramerateDivider == 2 && VIGetRetraceCount() == PrevRetraceCount + 1) VIWaitForRetrace();
  PrevRetraceCount = VIGetRetraceCount();
  DemoCurrentBuffer = DemoCurrentBuffer == DemoFrameBuffer1 ? DemoFrameBuffer2 : DemoFrameBuffer1;
}
