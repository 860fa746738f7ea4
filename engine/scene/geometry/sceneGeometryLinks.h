// engine/scene/geometry's installer: fills the link tables this folder owns. Called by
// installLinks() (main/links.h) in layer order; tests that reset a table call
// it again.
#pragma once

void installSceneGeometryLinks();
