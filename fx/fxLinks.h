// The scene effects' side of the links through which lower layers reach them
// (installFxLinks, declared with the other installers in main/links.h) and
// what the game application runs of them after a level's begin phase.
#pragma once

class eGameApplication;

// The shadow manager takes the level's casters into the scene.
void fxPostBegin(eGameApplication* app);
