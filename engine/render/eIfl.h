// eIfl: an image-file list (".ifl"), a text file naming one image per line,
// played as an animated texture: one material per listed image, and the
// material for a time (each whole unit of time shows the next image; the list
// repeats). Image names are relative to the list file's folder.
#pragma once
#include "engine/render/eBitmap.h"
#include "engine/render/eMaterial.h"
#include "foundation/eArray.h"

class eTriMesh;

class eIfl : public eRefCounter {
 public:
  E_CLASS(eIfl)

  // Appends one two-sided material per listed image, uploaded at once.
  void upload(const char* listFile, eMaterial::TranspMode mode, bool alphaTest);
  // The bitmap of the list's first image.
  static eRef<eBitmap> loadFirstBitmap(const char* listFile);
  // The frame a list of `count` images shows at time t: the whole part of t
  // modulo the count, so the list repeats. A time that is negative, infinite
  // or NaN shows frame 0, as does a list of no images (it has no frame 0 to
  // show: callers check). Every time-to-frame pick goes through here.
  static int frameAt(float t, int count);
  // The material of frameAt(t); null when the list is empty.
  eMaterial* getMaterialByTime(float t) const {
    return frames.isEmpty() ? nullptr : frames[frameAt(t, frames.length())].get();
  }
  // Puts the frame of time t on the mesh (which takes its draw pass from it);
  // an empty list leaves the mesh as it is.
  void setMaterialToMesh(eTriMesh* mesh, float t) const;
  // The path up to and including its last '\' or '/'; empty without one.
  static eString extractPath(const eString& path);

  eArray<eRef<eMaterial>> frames;
};

extern u32 eIfl_ClassID;
