// eBitmap, as far as the mesh tools use it until the renderer's bitmaps take
// over: a named image with its size. The loader makes a named, empty image.
#pragma once
#include "foundation/eRef.h"
#include "foundation/eString.h"

class eBitmap : public eRefCounter {
 public:
  eBitmap() = default;
  eBitmap(const eString& name, int width, int height) : name(name), width(width), height(height) {}
  // The resource-cache loader.
  static eRef<eRefCounter> load(const char* name) { return new eBitmap(name, 0, 0); }
  int computeSize() const { return width * height * 4; }
  const eString& getName() const { return name; }

  eString name;
  s32 width = 0, height = 0;
};
