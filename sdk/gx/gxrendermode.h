// The render-mode object shared by GX and VI: how the embedded frame buffer is
// copied out and how VI scans the external frame buffer onto the TV.
#pragma once
#include "sdk/types.h"

// VI TV mode: format in bits 2 and up, bit 0 set for a non-interlaced mode.
#define VI_TVMODE(format, interlace) (((format) << 2) + (interlace))

enum VITVMode : u32 {
  VI_TVMODE_NTSC_INT = VI_TVMODE(0, 0),
  VI_TVMODE_NTSC_DS = VI_TVMODE(0, 1),
  VI_TVMODE_PAL_INT = VI_TVMODE(1, 0),
  VI_TVMODE_PAL_DS = VI_TVMODE(1, 1),
  VI_TVMODE_MPAL_INT = VI_TVMODE(2, 0),
  VI_TVMODE_MPAL_DS = VI_TVMODE(2, 1),
  VI_TVMODE_EURGB60_INT = VI_TVMODE(5, 0),
  VI_TVMODE_EURGB60_DS = VI_TVMODE(5, 1),
};

enum VIXFBMode : u32 {
  VI_XFBMODE_SF = 0,  // single field
  VI_XFBMODE_DF = 1,  // double field
};

struct GXRenderModeObj {
  VITVMode viTVmode;
  u16 fbWidth;            // embedded and external frame-buffer width
  u16 efbHeight;          // embedded frame-buffer height
  u16 xfbHeight;          // external frame-buffer height
  u16 viXOrigin;
  u16 viYOrigin;
  u16 viWidth;
  u16 viHeight;
  VIXFBMode xFBmode;
  u8 field_rendering;     // GX_TRUE: one field per frame
  u8 aa;                  // GX_TRUE: anti-aliased (RGB565_Z16) embedded frame buffer
  u8 sample_pattern[12][2];
  u8 vfilter[7];          // vertical filter of the display copy
};
