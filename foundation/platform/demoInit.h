// Video and GX set-up: the render mode, the two external frame buffers in
// MEM1, the command FIFO, and the swap at the vertical retrace.
#pragma once
#include "sdk/gx/gx.h"

extern GXRenderModeObj* Rmode;     // the active render mode (points at Rmodeobj)
extern GXRenderModeObj Rmodeobj;
extern bool isNTSC;                // false only for PAL
extern void* DemoFrameBuffer1;     // 640 × 528 × 2 bytes each
extern void* DemoFrameBuffer2;
extern void* DemoCurrentBuffer;    // the one being rendered into
extern void* DemoFifoBuffer;
extern GXFifoObj* DemoFifoObj;
extern bool DemoFirstFrame;        // the screen stays black until the first swap
extern int FramerateDivider;       // 2: swap at most every second retrace
extern u32 PrevRetraceCount;
extern float lastVU1Time;          // seconds waiting for drawing to finish
extern float lastVSyncTime;        // seconds in the swap

constexpr u32 kFrameBufferBytes = 640 * 528 * 2;
constexpr u32 kFifoBytes = 256 * 1024;

void DEMOInitCW(GXRenderModeObj* mode);
void DEMOInit_Real(GXRenderModeObj* mode);
// A given mode is copied; null picks one by the TV format (and sets isNTSC).
void DEMOSetRenderMode(GXRenderModeObj* mode);
void DEMOConfigureMem();
void DEMOInitGX();
void DEMOStartVI();
GXRenderModeObj* DEMOGetRenderModeObj();
void* DEMOGetCurrentBuffer();
void DEMOBeforeRender();
void DEMODoneRenderMW(bool);
void DEMOSwapBuffers();
