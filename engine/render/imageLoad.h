// Readers of raw image files: uncompressed Windows BMP (8 and 24 bits per
// texel) and Truevision TGA (24- and 32-bit true colour, 8-bit colour mapped
// with a 24- or 32-bit map). Ordinary textures come from archived bitmaps
// (eBitmap::load); these serve the few raw image files on the disc.
//
// Each reader returns a new bitmap named after the path, rows top to bottom
// and texels left to right, R G B A per texel or palette entry:
//   BMP 8 bit -> PAL8_RGBX8, 24 bit -> RGBX8 (alpha 255)
//   TGA 32 bit with 8 alpha bits -> RGBA8, other true colour -> RGBX8,
//       colour mapped -> PAL8_RGBX8 (entries outside the map are white)
// The caller takes the reference:
//
//   eRef<eBitmap> flake = tgaLoad("particles/flake.tga");
//
// A malformed or unsupported file is a fatal error naming the file. Every
// read is checked against the file's size, and the sizes the header declares
// (texels and colour table) are checked before anything is allocated:
// "<path>: reading failure at <position> (requested size is <n>)."
//
// The decoders read a file already in memory (name is for messages and the
// bitmap's name) and return null with the message in `error` instead of
// stopping; the loaders read the file through eFS and stop on that message.
#pragma once
#include "engine/render/eBitmap.h"

eBitmap* bmpLoad(const char* path);
eBitmap* tgaLoad(const char* path);
eBitmap* bmpDecode(const char* name, const u8* data, u32 size, eString& error);
eBitmap* tgaDecode(const char* name, const u8* data, u32 size, eString& error);
