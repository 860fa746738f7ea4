// The draw context keeps uncounted pointers to the material, material state
// and texture it applied last. Before freeing materials that may have been
// drawn, make it let go of them, so that no later setMaterial reads a freed
// material state or takes a new material at a freed one's address for the
// same.
#pragma once
#include "engine/render/eDrawContext.h"

inline void releaseDrawnMaterial() {
  eDrawContext* dc = eDrawContext::_Current;
  if (!dc) return;
  dc->setMaterial(nullptr, 0);
  dc->disableTexture();
}
