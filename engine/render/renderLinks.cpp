// The renderer's links into the platform layer and the node core.
#include "engine/render/renderLinks.h"

#include "engine/render/eDrawContext.h"
#include "engine/render/eEnvironment.h"
#include "engine/render/ngl.h"
#include "engine/scene/eNode.h"
#include "foundation/platform/platformLink.h"

// The Home-button menu draws with its own set-up, and a memory report ends
// with the renderer's statistics: the platform layer reaches both through its link.
void installRenderLinks() {
  setPlatformRenderLink({.restoreDrawing = drawInit, .restoreStages = ets_reconfigure, .printRenderStats = endc_info});
  setNodeLink({.environmentType = &eEnvironment::_TypeInfo});
}

