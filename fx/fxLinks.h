// The scene effects' side of the links through which lower layers reach them:
// the mesh instances and the shadow manager's class for the application and
// the renderer, the rain's and the sky's classes for the engine.
// Called by installLinks() (main/links.h).
#pragma once

void installFxLinks();
