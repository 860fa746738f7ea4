// eBitmap: the engine's image. A size, a pixel format, the texels (rows top to
// bottom), an optional 256-entry RGBA palette and the name of the file it came
// from; and, while it is in use as a texture, its device texture in the GX
// tile layouts (eGCNativeTexture).
//
// Images named ".tga" or ".bmp" are read from their archived forms (".ebt",
// ".ebb": an object archive holding one eBitmap record); ".ifl" names give the
// first image of the list. get() shares one loaded bitmap per file.
//
// Upload builds the device texture and, unless the bitmap is marked for
// dynamic use, gives up the linear arrays: `pixels` then is the device image
// and `palette` the device record. Unload turns the device data back into
// linear arrays. The conversions, scaling and getPixel read linear arrays, so
// they are for bitmaps that are not uploaded or that are dynamic.
#pragma once
#include "engine/render/eGCNativeTexture.h"
#include "foundation/eRef.h"
#include "foundation/eRefCounter.h"
#include "foundation/eString.h"

class eBitmap : public eRefCounter {
 public:
  E_CLASS(eBitmap)

  enum BitmapFormat : u32 {
    RGBA8 = 0,
    RGB8 = 1,
    PAL8_RGBA8 = 2,
    PAL8_RGBX8 = 3,
    RGBX8 = 4,
    PAL8_RGBA8_IDTEX8 = 5,
    PAL8_RGBX8_IDTEX8 = 6,
    RGBA8_SWIZZLED = 44,
    RGBX8_SWIZZLED = 45,
    FORMAT_46 = 46,
    FORMAT_47 = 47,
    CMPR = 77,
    DXT1 = 78,
  };

  static constexpr int kPaletteSize = 1024;

  eBitmap() { ++_InstanceCount; }
  // Uninitialised texels (and palette for palette formats).
  eBitmap(int w, int h, BitmapFormat f);
  // The texels and palette; no name, not uploaded.
  eBitmap(eBitmap& other, eCloner& cloner);
  ~eBitmap() override;
  eBitmap(const eBitmap&) = delete;
  eBitmap& operator=(const eBitmap&) = delete;

  eObject* clone(eCloner& cloner) override { return new eBitmap(*this, cloner); }
  eString toString() const override;
  void serialize(eArchive& ar) override;
  virtual bool isValid() const { return isPow2() && pixels; }

  // ---- Sizes and format ----
  static int getTexelSize(BitmapFormat f);  // bytes; 1 for the half-byte block formats, 0 unknown
  static bool hasPalette(BitmapFormat f);
  int getTexelSize() const { return getTexelSize(format); }
  u32 getImageSize() const;
  u32 computeSize() const { return getImageSize() + (hasPalette() ? kPaletteSize : 0); }
  bool hasPalette() const { return hasPalette(format); }
  bool hasAlpha() const;
  static bool isValidExtend(int n);
  bool isPow2() const { return isValidExtend(width) && isValidExtend(height); }
  eString getTypeName() const;

  // ---- Texels ----
  // 0xRRGGBBAA of texel (x, y), each coordinate wrapped or clamped to the
  // size; 0xFFFFFFFF for formats other than RGBA8, RGBX8, RGB8, PAL8_RGBA8
  // and PAL8_RGBX8.
  u32 getPixel(int x, int y, bool wrapX, bool wrapY) const;
  void convertTo(BitmapFormat target);
  // Box average when shrinking a direct-colour bitmap, nearest texel otherwise;
  // (0, 0) frees the arrays and keeps the size fields.
  void scale(int w, int h);
  // Takes the other's texels, palette, sizes and format (not its name).
  void copyFrom(const eBitmap* other);
  void setFormat(BitmapFormat f) { format = f; }
  // Takes ownership of p (new u8[]) in place of the texels.
  void setImage(u8* p);

  // ---- Device texture ----
  void upload();
  void unload();
  void enableDynamicUsage() { dynamicUsage = true; }
  void beginEdit() { editing = true; }
  // Publishes edited texels of an uploaded dynamic bitmap to its device texture.
  void endEdit();

  // ---- Loading by name ----
  // Reads the archived bitmap of an image name (fatal for another ending).
  static eRef<eBitmap> load(const char* imageName);
  // The bitmap of a file, loaded once through the resource cache.
  static eRef<eBitmap> get(const eString& imageName);

  int width = 0, height = 0;              // used for sampling, tiling and the device texture
  int storedWidth = 0, storedHeight = 0;  // of the pixel array
  eGCNativeTexture* native = nullptr;
  u8* pixels = nullptr;
  u8* palette = nullptr;  // 256 x R, G, B, A
  BitmapFormat format = RGBA8;
  eString name;
  bool uploaded = false;
  bool dynamicUsage = false;  // keep the linear arrays beside the device texture
  bool editing = false;

  // Named bitmaps are archived by name only unless this is set.
  static bool _ImageSerializationMode;
  static int _InstanceCount;

 private:
  static eRef<eRefCounter> loadResource(const char* imageName);
  static void copyMemory(u8*& array, const u8* source, u32 length);
  // Tiles the current linear texels into the device image.
  void publish();
};

extern u32 eBitmap_ClassID;

// A placeholder image of w x h texels in cells of two colours (0xAABBGGRR).
class eCheckerboard : public eBitmap {
 public:
  eCheckerboard(int w, int h, int cellWidth, int cellHeight, BitmapFormat f, u32 colourA, u32 colourB);
  ~eCheckerboard() override = default;
};
