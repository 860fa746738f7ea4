// The scene effects' side of the links through which lower layers reach them
// (installFxLinks, declared with the other installers in main/links.h) and
// what the game application runs of them after a level's begin phase.
#pragma once

class eGameApplication;
class eNode;

// The shadow manager takes the level's casters into the scene.
void fxPostBegin(eGameApplication* app);

// The level's water meshes get their wave modifiers (the compile phase).
void fxAttachWaterModifiers(eNode* root);
