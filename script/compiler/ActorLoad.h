// Building actors by name: factoryActor shares one loaded actor per name
// through the resource cache (theFactory) and hands out copies of it;
// loadActor builds the original (Actor::load, through the compiler link).
//
// A script's misc properties say what the actor is made of:
//   "mesh"        the model archive: "actors/<mesh>.ar", or "<mesh>.ea" when
//                 the name holds a path separator; the archive's actor gets
//                 the script
//   "xref"        the mesh is attached to a new actor as an external
//                 reference scene instead ("-noxrefs": as an object proxy)
//   "createActor" deprecated: a new actor with the mesh as an object proxy
//   "light"       the actor's children go under a lit environment
//                 "global_env" with three fixed directional lights
//   "models"      a model set built by the model manager (actorLoadLink())
// Without a mesh or models the actor is empty, playing a track "default".
//
//   eRef<Actor> door = factoryActor("scripts/door.def");
//   scene->attachChild1(door);   // begun and launched with the scene
#pragma once
#include "foundation/eLinkTable.h"
#include "foundation/eRef.h"

class Actor;
class eNode;
class ePivot;
class Script;

class eRefCounter;

// The node a name stands for (see Actor::load).
eRef<eNode> loadActor(const char* name);

eRef<Actor> factoryActor(const char* name);
// The loaded actor of a script name, as the resource cache keeps it.
eRef<eRefCounter> loadActorForCache(const char* name);

// The default: no node.
eRef<ePivot> buildNoModels(const char* models, Script* script);

// The model manager's part of actor loading, set whole by it: the node built
// for a model set and script (null when it cannot build one, and by default):
// a script naming "models" then gets an empty actor and a warning.
struct ActorLoadLink {
  eRef<ePivot> (*models)(const char* models, Script* script) = buildNoModels;
};
const ActorLoadLink& actorLoadLink();
void setActorLoadLink(const ActorLoadLink& link);
E_LINK_TABLE(ActorLoadLink, actorLoadLink, setActorLoadLink, E_SLOT(models));
