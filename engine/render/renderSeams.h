// What the bitmap and texture code needs of the draw context that is still
// being built: its texture statistic and its 32-bit-palette TEV mode. Each has
// a weak stand-in in renderSeams.cpp that the real definition replaces when it
// is linked in.
#pragma once

// Texture binds of the current frame.
extern int eDrawContext_numTextureBinds;
// The bound texture is a palette texture split over maps 0 and 1.
void ets_setTlut32Mode(bool on);
