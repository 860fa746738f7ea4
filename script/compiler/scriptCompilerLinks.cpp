// The compiler's links into the runtime, the settings reader and the proxies.
#include "script/compiler/scriptCompilerLinks.h"

#include "engine/scene/content/eProxy.h"
#include "foundation/eIniTokenizer.h"
#include "script/compiler/ActorLoad.h"
#include "script/compiler/Compiler.h"
#include "script/compiler/Context.h"
#include "script/runtime/CompilerLink.h"

// The runtime loads actors and scripts through the compiler; the settings files
// are read by the script preprocessor; levels' proxies name their actors the way
// the factory's cache loads them.
void installScriptCompilerLinks() {
  setIniTokenizerLink({.open = openIniPreprocessor});
  setProxyScriptLink({.loadActor = loadActorForCache});
  ScriptCompilerLink link;
  link.loadActor = loadActor;
  link.loadScript = factoryScript;
  link.poolNodeType = Context::poolNodeType;
  link.resolveTypes = Context::resolveDependencies;
  link.dropCachedScripts = dropCachedScripts;
  setScriptCompilerLink(link);
}

