// Host-side access to the GX stand-in for tests, tools and the other SDK
// libraries: read back the frame buffers and drop cached texture decodes.
#pragma once
#include <cstddef>

#include "sdk/gx/gx.h"
#include "sdk/host/host.h"

// The embedded frame buffer: colour (alpha as stored) and 24-bit depth.
GXColor gxHostEfbPixel(int x, int y);
u32 gxHostEfbDepth(int x, int y);

// The RGB image kept beside an external frame buffer by GXCopyDisp; black
// (and an empty frame) for a buffer never copied to.
GXColor gxHostXfbPixel(const void* xfb, int x, int y);
host::Frame gxHostFrame(const void* xfb);

// Memory in [p, p + size) changed behind GX's back (a data-cache flush): decoded
// textures over it are dropped and decoded again at their next use.
void gxHostInvalidateRange(const void* p, std::size_t size);

// Work done since GXInit.
struct GXHostStats {
  u64 triangles;  // triangles that reached the rasteriser (after culling)
  u64 pixels;     // pixels written
  u64 decodes;    // textures decoded (a decode serves while its image's bytes and palette stay)
};
GXHostStats gxHostStats();

// Where the raster threads' time goes, summed over threads, in seconds of wall
// time (the raster benchmark's per-phase figures): the phases are timed from the
// first call on, which costs a clock read per set-up chunk and tile.
struct GXHostRasterTimes {
  double callerWait;  // the submitting thread waiting for the threads (a set, a copy)
  double setUp;       // primitives set up and binned
  double tiles;       // tiles drawn
  double setUpWait;   // tiles waiting for their set's set-up, or for the set before to draw them
  u64 sets, jobs;     // sets handed to the threads; jobs the pool ran (sets, copies)
  int threads;        // raster threads drawing now
};
GXHostRasterTimes gxHostRasterTimes();
// Whether the raster threads back off to fewer on a busy machine (on by
// default): the raster benchmark turns it off to time a fixed count.
void gxHostRasterBackOff(bool on);
