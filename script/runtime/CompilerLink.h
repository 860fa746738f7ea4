// What the script runtime asks of the script compiler: building actors by
// name, compiling scripts and typing the static pool's node slots. The
// compiler installs the link (installScriptCompilerLinks); until then no
// script compiles: Actor::load builds nothing, reloadScript keeps the
// actor's script, the pool's slots stay untyped and no cached script is
// dropped.
#pragma once
#include "engine/scene/eNode.h"
#include "foundation/eLinkTable.h"
#include "script/runtime/Script.h"

class ExtType;
struct StaticNodeDesc;

struct ScriptCompilerLink {
  // Actor::load: the node a script or archive name stands for; null when
  // none can be built.
  eRef<eNode> (*loadActor)(const char* name) = [](const char*) { return eRef<eNode>(); };
  // Actor::reloadScript: the compiled script of that name; null for none.
  eRef<Script> (*loadScript)(const char* name) = [](const char*) { return eRef<Script>(); };
  // StaticPool::loadExtTypes: the script type of a global node slot, then
  // the registry's pending types resolved.
  ExtType* (*poolNodeType)(const StaticNodeDesc& slot) = [](const StaticNodeDesc&) -> ExtType* { return nullptr; };
  void (*resolveTypes)() = [] {};
  // freeNativeMemberTable: forgets the compiled scripts, whose bytecode
  // holds rows of the native member table.
  void (*dropCachedScripts)() = [] {};
};
const ScriptCompilerLink& scriptCompilerLink();
void setScriptCompilerLink(const ScriptCompilerLink& link);
E_LINK_TABLE(ScriptCompilerLink, scriptCompilerLink, setScriptCompilerLink,
             E_SLOT(loadActor),
             E_SLOT(loadScript),
             E_SLOT(poolNodeType),
             E_SLOT(resolveTypes),
             E_SLOT(dropCachedScripts));
